/*
 * Pins the geometry of the fixed-size main window as MainLayout computes it; each case compares
 * one computed rectangle with the expected one. Most rectangles come from MainLayout::resize
 * applied to kFormSize with 200. Points such as the breadcrumb and the loading bar are wrapped in
 * 1 x 1 rectangles so that one case type serves every row.
 */
#include "drawing/MainLayout.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

struct RectCase {
    const char* name;
    QRect actual;
    QRect expected;
};
TEMBRISK_NAMED_CASE(RectCase)

class FixedWindowLayout : public ::testing::TestWithParam<RectCase> {};

TEST_P(FixedWindowLayout, PlacesTheControl) {
    EXPECT_EQ(GetParam().actual, GetParam().expected);
}

const QSize kForm = MainLayout::kFormSize;
// It is defined above the instantiation, so it is initialised before the case values that read it.
const MainLayout::ResizeLayout kResized = MainLayout::resize(kForm, 200);

// The web view is 3 pixels larger than its 766 x 471 container on every side (772 = 766 + 2 x 3),
// so its edge falls outside the container. The navigation buttons are 110 apart: x = 255 + 110 n
// for n = 0 to 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FixedWindowLayout,
    ::testing::Values(
        RectCase{"content_area", kResized.contentArea, QRect(1, 96, 768, 465)},
        RectCase{"next_batch", kResized.nextBatch, QRect(668, 5, 85, 40)},
        RectCase{"pick_for_me", kResized.pickForMe, QRect(568, 5, 85, 40)},
        RectCase{"categories_button", kResized.categories, QRect(10, 5, 85, 40)},
        RectCase{"detail_panel", kResized.detailPanel, QRect(0, 0, 310, 220)},
        RectCase{"breadcrumb", QRect(kResized.listCaption, QSize(1, 1)), QRect(100, 15, 1, 1)},
        RectCase{"loading_bar_centred", QRect(kResized.loadingBar, QSize(1, 1)), QRect(285, 285, 1, 1)},
        RectCase{"web_container", MainLayout::hotViewArea(kForm), QRect(2, 97, 766, 471)},
        RectCase{"web_view_hides_its_edge", MainLayout::webViewGeometry(QSize(766, 471)), QRect(-3, -3, 772, 477)},
        RectCase{"home_button", MainLayout::navButton(kForm, 0), QRect(255, 10, 80, 80)},
        RectCase{"hot_button", MainLayout::navButton(kForm, 1), QRect(365, 10, 80, 80)},
        RectCase{"all_games_button", MainLayout::navButton(kForm, 2), QRect(475, 10, 80, 80)},
        RectCase{"categories_nav_button", MainLayout::navButton(kForm, 3), QRect(585, 10, 80, 80)},
        RectCase{"update_bar", QRect(MainLayout::updateBar(QSize(768, 465)), QSize(1, 1)),
                 QRect(10, 447, 1, 1)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
