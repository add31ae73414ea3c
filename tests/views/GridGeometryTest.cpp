/*
 * Tests GridGeometry, which turns a slot number into a tile's top-left for the grid and home
 * layouts of a content area. It also checks where tiles are parked just right of that area and the
 * point used to pick a tile. All results are plain arithmetic on the area size, so each
 * expectation can be traced from the column and row steps drawn in the comment below.
 */
#include "drawing/GridGeometry.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

using Layout = GridGeometry::Layout;

// The grid of the 768 x 465 content area:
//
//      x:  15  108  201  294  387  480  573  666
//   y  40  [0]  [1]  [2]  [3]  [4]  [5]  [6]  [7]
//     142  [8]  [9] ...                      [15]
//     244 [16] ...                           [23]
//     346 [24] ...                           [31]
//
// and the home view:  x 130 272 414 556, y 110 [0]..[3], y 242 [4]..[7].
struct TileCase {
    const char* name;
    Layout layout;
    QSize content;
    int slot;
    QPoint position;
};
TEMBRISK_NAMED_CASE(TileCase)

class TilePositionTest : public ::testing::TestWithParam<TileCase> {};

TEST_P(TilePositionTest, PlacesTheSlot) {
    const TileCase& c = GetParam();
    // A fresh GridGeometry per case, built from that case's content size.
    EXPECT_EQ(GridGeometry(c.content).tilePosition(c.slot, c.layout), c.position);
}

constexpr QSize kArea{768, 465};

// Grid columns step by 93 from 15, and rows by 102 from 40: slot 18 is row 2, column 2, giving
// 201,244. Home steps by 142 across and 132 down, four per row. A 150-wide area fits one column,
// so slot 2 is on the third row at y 244. A 1000-wide area still has slot 9 on the first row, at
// 15 + 9 x 93 = 852.
INSTANTIATE_TEST_SUITE_P(
    Cases, TilePositionTest,
    ::testing::Values(TileCase{"grid_first", Layout::Grid, kArea, 0, {15, 40}},
                      TileCase{"grid_second", Layout::Grid, kArea, 1, {108, 40}},
                      TileCase{"grid_end_of_first_row", Layout::Grid, kArea, 7, {666, 40}},
                      TileCase{"grid_ninth_starts_row_two", Layout::Grid, kArea, 8, {15, 142}},
                      TileCase{"grid_row_three", Layout::Grid, kArea, 18, {201, 244}},
                      TileCase{"grid_last_of_page", Layout::Grid, kArea, 31, {666, 346}},
                      TileCase{"home_first", Layout::Home, kArea, 0, {130, 110}},
                      TileCase{"home_end_of_first_row", Layout::Home, kArea, 3, {556, 110}},
                      TileCase{"home_fifth_starts_row_two", Layout::Home, kArea, 4, {130, 242}},
                      TileCase{"home_last", Layout::Home, kArea, 7, {556, 242}},
                      TileCase{"narrow_area_one_column", Layout::Grid, QSize(150, 465), 2, {15, 244}},
                      TileCase{"wider_area_more_columns", Layout::Grid, QSize(1000, 465), 9, {852, 40}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GridGeometry, ParksJustRightOfTheContentAreaKeepingTheTop) {
    const GridGeometry g;
    EXPECT_EQ(g.parkedLeft(), 800);
    // Parking keeps the tile's y and only moves x to parkedLeft.
    EXPECT_EQ(g.parkedPosition({387, 244}), QPoint(800, 244));
    // With an area 500 wide and a second argument of 16, parkedLeft is 500 + 16 = 516.
    EXPECT_EQ(GridGeometry(QSize(500, 300), 16).parkedLeft(), 516);
}

TEST(GridGeometry, PickPointIsFortyPixelsInsideTheTile) {
    // The content origin plus the tile's position plus 40 on each axis: 300 + 108 + 40 = 448 and
    // 200 + 142 + 40 = 382.
    EXPECT_EQ(GridGeometry::pickPoint({300, 200}, {108, 142}), QPoint(448, 382));
}

} // namespace
