/*
 * Drives HoverDelay with scripted steps and checks the action returned for every step, plus the
 * hovered tile and whether the timer runs at the end. Hovering a new tile in a game list starts
 * the timer, and the sixth tick after that asks for the panel and stops the timer. Leaving a tile
 * hides the panel and forgets the tile. A tick after the home view came up stops the timer
 * instead. Hovers in other views do nothing.
 */
#include "browse/HoverDelay.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Steps: "m<n>" move over tile n in a game list, "c<n>" move over tile n in another view,
// "t" one tick, "T" one tick after the home view came up, "o" the pointer left a tile.
struct HoverCase {
    const char* name;
    std::vector<std::string> steps;
    std::vector<HoverDelay::Action> lastActions; // action of each step, in order
    // hoveredTile() after the last step; -1 when no tile is held.
    int hoveredAfter;
    bool runningAfter;
};
TEMBRISK_NAMED_CASE(HoverCase)

using A = HoverDelay::Action;

class HoverDelayTable : public ::testing::TestWithParam<HoverCase> {};

TEST_P(HoverDelayTable, FollowsThePointer) {
    HoverDelay hover;
    std::vector<A> actions;
    // The first character picks the call. For "m" and "c", the rest of the step is the tile
    // number, parsed with stoi.
    for (const std::string& step : GetParam().steps) {
        switch (step[0]) {
        case 'm':
            actions.push_back(hover.hovered(std::stoi(step.substr(1)), true));
            break;
        case 'c':
            actions.push_back(hover.hovered(std::stoi(step.substr(1)), false));
            break;
        case 't':
            actions.push_back(hover.tick(false));
            break;
        case 'T':
            actions.push_back(hover.tick(true));
            break;
        // Any other letter stands for the pointer leaving; the table uses "o".
        default:
            actions.push_back(hover.left());
            break;
        }
    }
    // Comparing the whole list checks the action of every step, not just the last one.
    EXPECT_EQ(actions, GetParam().lastActions);
    EXPECT_EQ(hover.hoveredTile(), GetParam().hoveredAfter);
    EXPECT_EQ(hover.running(), GetParam().runningAfter);
}

// In "moves_on_the_same_tile_do_not_restart", the second m3 returns None and keeps the count, so
// the panel shows on step 8, the sixth tick counted from the first m3. In
// "another_tile_restarts_the_delay", the three ticks on tile 3 are dropped and tile 4 counts six
// ticks of its own. In "five_ticks_are_not_enough", the timer is still running after five ticks.
INSTANTIATE_TEST_SUITE_P(
    Cases, HoverDelayTable,
    ::testing::Values(HoverCase{"opens_on_the_sixth_tick",
                                {"m3", "t", "t", "t", "t", "t", "t"},
                                {A::StartTimer, A::None, A::None, A::None, A::None, A::None, A::ShowPanel},
                                3,
                                false},
                      HoverCase{"five_ticks_are_not_enough",
                                {"m3", "t", "t", "t", "t", "t"},
                                {A::StartTimer, A::None, A::None, A::None, A::None, A::None},
                                3,
                                true},
                      HoverCase{
                          "moves_on_the_same_tile_do_not_restart",
                          {"m3", "t", "m3", "t", "t", "t", "t", "t"},
                          {A::StartTimer, A::None, A::None, A::None, A::None, A::None, A::None, A::ShowPanel},
                          3,
                          false},
                      HoverCase{"another_tile_restarts_the_delay",
                                {"m3", "t", "t", "t", "m4", "t", "t", "t", "t", "t", "t"},
                                {A::StartTimer, A::None, A::None, A::None, A::StartTimer, A::None, A::None,
                                 A::None, A::None, A::None, A::ShowPanel},
                                4,
                                false},
                      HoverCase{"leaving_cancels_and_hides",
                                {"m3", "t", "o", "t"},
                                {A::StartTimer, A::None, A::HidePanel, A::None},
                                -1,
                                false},
                      HoverCase{"same_tile_again_after_leaving_rearms",
                                {"m3", "o", "m3"},
                                {A::StartTimer, A::HidePanel, A::StartTimer},
                                3,
                                true},
                      HoverCase{"category_views_open_nothing", {"c3", "t"}, {A::None, A::None}, -1, false},
                      HoverCase{"home_view_meanwhile_shows_nothing",
                                {"m2", "t", "t", "t", "t", "t", "T"},
                                {A::StartTimer, A::None, A::None, A::None, A::None, A::None, A::StopTimer},
                                2,
                                false}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
