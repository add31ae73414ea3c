/*
 * Tests the pure geometry of the detail panel. panelPosition takes a 92 x 92 tile, the panel size
 * and the content area, and returns where the panel's top-left goes. placeLabels lays out the
 * panel's labels from an origin and the given label sizes. The expected points and rectangles come
 * from fixed sizes, so each case can be checked by hand.
 */
#include "drawing/DetailPanelPlacement.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// Tiles of the 768 x 465 grid and where the 310 x 220 panel goes for each.
struct PanelCase {
    const char* name;
    QPoint tile;
    QSize content;
    QPoint panel;
};
TEMBRISK_NAMED_CASE(PanelCase)

class PanelPositionTest : public ::testing::TestWithParam<PanelCase> {};

// Every tile is 92 x 92, as on the grid, so a panel placed to the right starts at tile x + 92.
TEST_P(PanelPositionTest, PlacesThePanelBesideTheTile) {
    const PanelCase& c = GetParam();
    EXPECT_EQ(DetailPanelPlacement::panelPosition(QRect(c.tile, QSize(92, 92)),
                                                  DetailPanelPlacement::kPanelSize, c.content),
              c.panel);
}

constexpr QSize kArea{768, 465};

// Tile 387 ends at 479, and 479 + 310 = 789 is past 768, so the panel flips to 387 - 280 = 107,
// overlapping the tile by 30. Tile 365 gives 457 + 310 = 767 and stays right; tile 366 gives
// exactly 768 and flips to 86. Raised panels end 25 below the tile's bottom: 244 + 92 + 25 - 220 =
// 141. A panel larger than the 300 x 200 area lands at 0,0.
INSTANTIATE_TEST_SUITE_P(
    Cases, PanelPositionTest,
    ::testing::Values(PanelCase{"top_left_goes_right", {15, 40}, kArea, {107, 40}},
                      PanelCase{"last_column_that_fits_right", {294, 142}, kArea, {386, 142}},
                      PanelCase{"near_right_edge_goes_left_overlapping", {387, 40}, kArea, {107, 40}},
                      PanelCase{"right_edge", {666, 142}, kArea, {386, 142}},
                      PanelCase{"near_bottom_is_raised", {108, 244}, kArea, {200, 141}},
                      PanelCase{"bottom_row", {15, 346}, kArea, {107, 243}},
                      PanelCase{"bottom_right_corner", {666, 346}, kArea, {386, 243}},
                      PanelCase{"exactly_touching_right_edge_flips", {366, 40}, kArea, {86, 40}},
                      PanelCase{"one_short_of_right_edge_stays", {365, 40}, kArea, {457, 40}},
                      PanelCase{"small_area_stays_inside", {15, 40}, QSize(300, 200), {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Worked from origin 100,50: the caption sits at +30,+10 and is widened to 280. The list row
// starts at 60 + 18 = 78. The list begins 10 after its title (130 + 30 + 10 = 170), but the size
// follows its title with no gap (220 + 30 = 250). The tags row is at 78 + 12 + 10 = 100.
TEST(DetailPanelPlacement, LabelsFollowOneAnother) {
    DetailPanelPlacement::LabelSizes s;
    s.caption = {0, 18};
    s.listTitle = {30, 12};
    s.list = {40, 12};
    s.sizeTitle = {30, 12};
    s.size = {50, 12};
    s.tagsTitle = {30, 12};
    s.tags = {0, 12};
    s.separator = {0, 12};
    s.info = {0, 0};
    const auto r = DetailPanelPlacement::placeLabels({100, 50}, s);
    EXPECT_EQ(r.caption, QRect(130, 60, 280, 18));
    EXPECT_EQ(r.listTitle, QRect(130, 78, 30, 12));
    EXPECT_EQ(r.list, QRect(170, 78, 40, 12));
    EXPECT_EQ(r.sizeTitle, QRect(220, 78, 30, 12));
    EXPECT_EQ(r.size, QRect(250, 78, 50, 12));
    EXPECT_EQ(r.tagsTitle, QRect(130, 100, 30, 12));
    EXPECT_EQ(r.tags, QRect(165, 100, 150, 12));
    // The zero-width separator and info labels are widened to 200; info also gets a height of 96,
    // though its given size is 0 x 0.
    EXPECT_EQ(r.separator, QRect(130, 117, 200, 12));
    EXPECT_EQ(r.info, QRect(130, 130, 200, 96));
}

} // namespace
