/*
 * Checks TileLayout::layers, which turns a tile's state and size into an ordered list of layers
 * with their rectangles, and hoverContains, which decides whether a cursor lies over a tile. Grid
 * and Button build inputs for the two looks, With applies one change to a copy, and the named Draw
 * constants hold the rectangles of a 92 × 92 grid tile. Each row compares the whole list, so both
 * the drawing order and every rectangle are checked.
 */
#include "drawing/TileLayout.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

using TileLayout::Draw;
using TileLayout::Layer;

namespace {

struct LayerRow {
    const char* name;
    TileLayout::Input input;
    std::vector<Draw> expected;
};
TEMBRISK_NAMED_CASE(LayerRow)

TileLayout::Input Grid(bool pressed, bool hovered, bool focused, bool iconState, bool picture) {
    TileLayout::Input in;
    in.pressed = pressed;
    in.hovered = hovered;
    in.focused = focused;
    in.iconState = iconState;
    in.slot0HasPicture = picture;
    in.tile = QSize(92, 92);
    return in;
}

TileLayout::Input Button(bool pressed, bool hovered, bool focused, QSize size = QSize(85, 40)) {
    // A button starts from the grid input with a picture in slot 0, then turns off the grid look
    // and the shared state pictures.
    TileLayout::Input in = Grid(pressed, hovered, focused, false, true);
    in.gridLook = false;
    in.sharedStatePictures = false;
    in.tile = size;
    return in;
}

// The input is taken by value, so the change never touches the input it was built from.
TileLayout::Input With(TileLayout::Input in, void (*change)(TileLayout::Input&)) {
    change(in);
    return in;
}

// Grid tile, 92 × 92:          Button, 85 × 40:
//  +------------------+        +-----------------+
//  |   [frame 48x48]  |        | slot 0 or 1     |
//  |   [ slot 0     ] |        |  (stretched)    |
//  |                  |        |   caption @2,8  |
//  | caption @-1,68   |        +-----------------+
//  +------------------+
const Draw kCaption{Layer::Caption, QRect(-1, 68, 90, 20)};
const Draw kPlaceholder{Layer::PlaceholderPicture, QRect(22, 10, 48, 48)};
// Slot 0 sits inside the small frame, 3 pixels in from its left and 2 from its top.
const Draw kSmallSlot{Layer::Slot0, QRect(25, 12, 43, 44)};
const Draw kSmallFrame{Layer::FramePicture, QRect(22, 10, 48, 48)};
// The large slot and frame are 60 × 62 and 68 × 68, with the slot 4 pixels right and 3 down from
// the frame's corner.
const Draw kLargeSlot{Layer::Slot0, QRect(17, 7, 60, 62)};
const Draw kLargeFrame{Layer::FramePicture, QRect(13, 4, 68, 68)};
const Draw kDown{Layer::DownPicture, QRect(0, 0, 92, 92)};
const Draw kOver{Layer::OverPicture, QRect(0, 0, 92, 92)};
const Draw kFocus{Layer::FocusPicture, QRect(0, 0, 92, 92)};
const Draw kButtonCaption{Layer::Caption, QRect(2, 8, 90, 20)};

class TileLayers : public ::testing::TestWithParam<LayerRow> {};

// The state picture comes first, then the slot or placeholder with its frame, and the caption
// comes last; a normal grid tile has no state layer.
TEST_P(TileLayers, StateLayerThenIconAndCaptionLayer) {
    EXPECT_EQ(TileLayout::layers(GetParam().input), GetParam().expected);
}

// A 100 × 100 down picture grows the large slot and frame by 8 on each axis. A 93-wide tile keeps
// the placeholder at x 22. Button widths 85, 87 and 89 put the caption at x 2, 2 and 4, and
// heights 40, 41 and 43 put it at y 8, 8 and 10, so odd sizes land on the even neighbour. Shared
// state pictures on a button draw the state picture under the button caption; without them, a grid
// tile stretches slot 0 under its icon.
INSTANTIATE_TEST_SUITE_P(
    table, TileLayers,
    ::testing::Values(
        LayerRow{
            "grid_normal_small", Grid(false, false, false, false, true), {kSmallSlot, kSmallFrame, kCaption}},
        LayerRow{
            "grid_normal_large", Grid(false, false, false, true, true), {kLargeSlot, kLargeFrame, kCaption}},
        LayerRow{"grid_normal_no_picture", Grid(false, false, false, false, false), {kPlaceholder, kCaption}},
        LayerRow{"grid_large_no_picture_uses_placeholder",
                 Grid(false, false, false, true, false),
                 {kPlaceholder, kCaption}},
        LayerRow{"grid_pressed",
                 Grid(true, false, false, false, true),
                 {kDown, kSmallSlot, kSmallFrame, kCaption}},
        LayerRow{"grid_hovered_large",
                 Grid(false, true, false, true, true),
                 {kOver, kLargeSlot, kLargeFrame, kCaption}},
        LayerRow{"grid_focused_no_picture",
                 Grid(false, false, true, false, false),
                 {kFocus, kPlaceholder, kCaption}},
        LayerRow{"grid_pressed_and_hovered_shows_pressed",
                 Grid(true, true, true, false, false),
                 {kDown, kPlaceholder, kCaption}},
        LayerRow{"grid_focused_and_hovered_shows_hover",
                 Grid(false, true, true, false, false),
                 {kOver, kPlaceholder, kCaption}},
        LayerRow{"grid_large_geometry_follows_down_picture",
                 With(Grid(false, false, false, true, true),
                      [](TileLayout::Input& in) { in.down = QSize(100, 100); }),
                 {{Layer::Slot0, QRect(17, 7, 68, 70)},
                  {Layer::FramePicture, QRect(13, 4, 76, 76)},
                  {Layer::Caption, QRect(-1, 68, 90, 20)}}},
        LayerRow{"grid_odd_width_rounds_to_nearest",
                 With(Grid(false, false, false, false, false),
                      [](TileLayout::Input& in) { in.tile = QSize(93, 92); }),
                 {kPlaceholder, {Layer::Caption, QRect(-1, 68, 90, 20)}}},
        LayerRow{"button_normal",
                 Button(false, false, false),
                 {{Layer::Slot0, QRect(0, 0, 85, 40)}, kButtonCaption}},
        LayerRow{"button_hovered_shows_slot_1",
                 Button(false, true, false),
                 {{Layer::Slot1, QRect(0, 0, 85, 40)}, kButtonCaption}},
        LayerRow{"button_pressed_shows_slot_0",
                 Button(true, true, false),
                 {{Layer::Slot0, QRect(0, 0, 85, 40)}, kButtonCaption}},
        LayerRow{"button_focused_shows_slot_0",
                 Button(false, false, true),
                 {{Layer::Slot0, QRect(0, 0, 85, 40)}, kButtonCaption}},
        LayerRow{"button_odd_size_rounds_ties_to_even",
                 Button(false, false, false, QSize(87, 41)),
                 {{Layer::Slot0, QRect(0, 0, 87, 41)}, {Layer::Caption, QRect(2, 8, 90, 20)}}},
        LayerRow{"button_ties_round_up_to_even",
                 Button(false, false, false, QSize(89, 43)),
                 {{Layer::Slot0, QRect(0, 0, 89, 43)}, {Layer::Caption, QRect(4, 10, 90, 20)}}},
        LayerRow{"detail_panel",
                 Button(false, false, false, QSize(310, 220)),
                 {{Layer::Slot0, QRect(0, 0, 310, 220)}, {Layer::Caption, QRect(114, 98, 90, 20)}}},
        LayerRow{
            "skin_states_with_button_caption",
            With(Button(true, false, false), [](TileLayout::Input& in) { in.sharedStatePictures = true; }),
            {kDown, kButtonCaption}},
        LayerRow{"stretched_picture_under_grid_icon",
                 With(Grid(false, false, false, false, true),
                      [](TileLayout::Input& in) { in.sharedStatePictures = false; }),
                 {{Layer::Slot0, QRect(0, 0, 92, 92)}, kSmallSlot, kSmallFrame, kCaption}}));

struct HoverRow {
    const char* name;
    // A global point compared against a tile whose top left is (100, 50).
    QPoint cursor;
    bool inside;
};
TEMBRISK_NAMED_CASE(HoverRow)

class HoverEdges : public ::testing::TestWithParam<HoverRow> {};

TEST_P(HoverEdges, AllFourEdgesCountAsInside) {
    // A 92 × 92 tile at (100, 50) counts x from 100 to 192 and y from 50 to 142 as inside, one
    // pixel more on the right and bottom than the tile covers.
    EXPECT_EQ(TileLayout::hoverContains(QPoint(100, 50), QSize(92, 92), GetParam().cursor),
              GetParam().inside);
}

// Each edge is tested on the line itself and one pixel beyond it.
INSTANTIATE_TEST_SUITE_P(table, HoverEdges,
                         ::testing::Values(HoverRow{"top_left_corner", {100, 50}, true},
                                           HoverRow{"column_at_left_plus_width", {192, 100}, true},
                                           HoverRow{"row_at_top_plus_height", {150, 142}, true},
                                           HoverRow{"bottom_right_corner", {192, 142}, true},
                                           HoverRow{"one_past_right", {193, 100}, false},
                                           HoverRow{"one_before_left", {99, 100}, false},
                                           HoverRow{"one_above", {150, 49}, false},
                                           HoverRow{"one_below", {150, 143}, false}));

} // namespace
