#include "main_window/Navigation.h"

#include "app/AppState.h"
#include "main_window/NavigationHost.h"

#include "support/NamedCase.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Control = NavigationHost::Control;
using Kind = NavigationHost::TileEntry::Kind;

// Records what the handlers ask for, in order; builders record their start and filter.
class RecordingHost final : public NavigationHost {
  public:
    explicit RecordingHost(AppState& state) : state_(state) {}

    void showFeaturedGames() override { calls << QStringLiteral("featured"); }
    void showGames(qint32& startId, const QString& filterText) override {
        calls << QStringLiteral("games %1 '%2' crumb='%3'").arg(startId).arg(filterText, state_.breadcrumb);
    }
    void showCategories(qint32& startId) override { calls << QStringLiteral("categories %1").arg(startId); }
    void requestStatistics(const QString& page) override { calls << QStringLiteral("stat ") + page; }
    void refreshWeb() override { calls << QStringLiteral("refresh"); }
    void setControlVisible(Control c, bool v) override { visible[c] = v; }
    bool isControlVisible(Control c) const override { return visible.value(c, false); }
    std::optional<TileEntry> entryOfTile(int tile) const override {
        if (tile < 0 || tile >= entries.size()) {
            return std::nullopt;
        }
        return entries[tile];
    }

    QStringList calls;
    QMap<Control, bool> visible;
    QList<TileEntry> entries;

  private:
    AppState& state_;
};

struct Flags {
    bool home, allGames, category;
    bool operator==(const Flags&) const = default;
};

struct NavCase {
    const char* name;
    std::function<void(AppState&, RecordingHost&)> setup;
    std::function<void(Navigation&)> act;
    QStringList calls;
    Flags flags;
    QString breadcrumb;
    QMap<Control, bool> visibleAfter; // only the controls listed are checked
};
TEMBRISK_NAMED_CASE(NavCase)

void categoriesPage(AppState& s, RecordingHost& h) {
    s.categoryView = true;
    s.breadcrumb = Navigation::kAllCategories;
    h.visible[Control::PickForMeButton] = false;
    for (int i = 0; i < 10; ++i) {
        h.entries.append({Kind::Category, i + 1, QStringLiteral("类%1").arg(i + 1)});
    }
    for (int i = 0; i < 22; ++i) {
        h.entries.append({Kind::Tag, i + 1, QStringLiteral("标签%1").arg(i + 1)});
    }
}

void nothing(AppState&, RecordingHost&) {}

class NavigationTable : public ::testing::TestWithParam<NavCase> {};

TEST_P(NavigationTable, SetsFlagsAndBuildsTheView) {
    AppState state;
    state.nextPageStart = 65;
    RecordingHost host(state);
    GetParam().setup(state, host);
    Navigation nav(state, host);
    GetParam().act(nav);
    EXPECT_EQ(host.calls, GetParam().calls);
    EXPECT_EQ((Flags{state.homeView, state.allGamesView, state.categoryView}), GetParam().flags);
    EXPECT_EQ(state.breadcrumb, GetParam().breadcrumb);
    for (auto it = GetParam().visibleAfter.begin(); it != GetParam().visibleAfter.end(); ++it) {
        EXPECT_EQ(host.isControlVisible(it.key()), it.value()) << int(it.key());
    }
}

const QString kCats = Navigation::kAllCategories;

INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTable,
    ::testing::Values(
        NavCase{"home_button",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(0, 40, 80); },
                {"stat xyxtj.html?home", "featured"},
                {true, false, false},
                QString(),
                {{Control::CategoriesButton, false},
                 {Control::PickForMeButton, false},
                 {Control::NextBatchButton, false},
                 {Control::HotView, false},
                 {Control::ListCaption, false}}},
        NavCase{"hot_button_shows_the_web_view_over_the_grid",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(1, 40, 80); },
                {"refresh", "stat xyxtj.html?hot"},
                {false, false, false},
                QString(),
                {{Control::HotView, true}, {Control::PickForMeButton, false}, {Control::NextBatchButton, false}}},
        NavCase{"all_games_button",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(2, 80, 80); },
                {"stat xyxtj.html?new", "games 1 '' crumb=''"},
                {false, true, false},
                QString(),
                {{Control::CategoriesButton, false}, {Control::ListCaption, false}, {Control::HotView, false}}},
        NavCase{"categories_button",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(3, -20, 80); },
                {"stat xyxtj.html?pool", "categories 1"},
                {false, false, true},
                kCats,
                {{Control::CategoriesButton, true}, {Control::ListCaption, true}}},
        NavCase{"release_below_the_button_is_ignored",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(2, 81, 80); },
                {},
                {false, false, false},
                QString(),
                {}},
        NavCase{"categories_toggle_goes_to_all_games",
                categoriesPage,
                [](Navigation& n) { n.onCategoriesButtonReleased(); },
                {"games 1 '' crumb='>> 全部游戏'"},
                {false, false, false},
                Navigation::kAllGames,
                {{Control::PickForMeButton, true}}},
        NavCase{"toggle_from_a_game_list_goes_to_categories",
                [](AppState& s, RecordingHost& h) {
                    s.breadcrumb = QStringLiteral(">> 棋牌");
                    h.visible[Control::PickForMeButton] = true;
                },
                [](Navigation& n) { n.onCategoriesButtonReleased(); },
                {"categories 1"},
                {false, false, true},
                kCats,
                {{Control::PickForMeButton, false}}},
        NavCase{"category_tile_opens_its_games",
                categoriesPage,
                [](Navigation& n) { n.onTileReleased(3); },
                {"games 1 '4' crumb='>> 类4'"},
                {false, false, false},
                QStringLiteral(">> 类4"),
                {{Control::PickForMeButton, true}}},
        NavCase{"tag_tile_opens_its_games",
                categoriesPage,
                [](Navigation& n) { n.onTileReleased(12); },
                {"games 1 '/3/' crumb='>> 标签3'"},
                {false, false, false},
                QStringLiteral(">> 标签3"),
                {}},
        NavCase{"tag_tile_of_a_later_page_opens_the_tag_it_shows",
                [](AppState& s, RecordingHost& h) {
                    s.categoryView = true;
                    s.breadcrumb = Navigation::kAllCategories;
                    h.entries = {{Kind::Tag, 33, QStringLiteral("益智")},
                                 {Kind::Tag, 34, QStringLiteral("射击")}};
                },
                [](Navigation& n) { n.onTileReleased(1); },
                {"games 1 '/34/' crumb='>> 射击'"},
                {false, false, false},
                QStringLiteral(">> 射击"),
                {}},
        NavCase{"game_tiles_do_not_navigate",
                [](AppState& s, RecordingHost& h) {
                    s.allGamesView = true;
                    h.visible[Control::PickForMeButton] = true;
                    h.entries = {{Kind::Game, 1, QStringLiteral("a")}};
                },
                [](Navigation& n) { n.onTileReleased(0); },
                {},
                {false, true, false},
                QString(),
                {}},
        NavCase{"home_tiles_do_not_navigate",
                [](AppState& s, RecordingHost& h) {
                    s.homeView = true;
                    h.entries = {{Kind::Featured, -1, QStringLiteral("a")}};
                },
                [](Navigation& n) {
                    n.onTileReleased(0);
                    n.onNextBatchClicked();
                },
                {},
                {true, false, false},
                QString(),
                {}},
        NavCase{"next_batch_of_a_game_list_keeps_its_filter",
                [](AppState& s, RecordingHost&) {
                    s.gameFilterText = QStringLiteral("/7/");
                    s.breadcrumb = QStringLiteral(">> 益智");
                },
                [](Navigation& n) { n.onNextBatchClicked(); },
                {"games 65 '/7/' crumb='>> 益智'"},
                {false, false, false},
                QStringLiteral(">> 益智"),
                {}},
        NavCase{"next_batch_of_the_categories",
                categoriesPage,
                [](Navigation& n) { n.onNextBatchClicked(); },
                {"categories 65"},
                {false, false, true},
                kCats,
                {}},
        NavCase{"second_press_of_categories_rebuilds_from_page_one",
                categoriesPage,
                [](Navigation& n) { n.onNavButtonReleased(3, 10, 80); },
                {"stat xyxtj.html?pool", "categories 1"},
                {false, false, true},
                kCats,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(NavigationTest, EveryViewChangeStartsPagingAtOne) {
    AppState state;
    RecordingHost host(state);
    Navigation nav(state, host);
    for (int button = 0; button < 4; ++button) {
        state.nextPageStart = 97;
        ASSERT_TRUE(nav.onNavButtonReleased(button, 0, 80));
        EXPECT_EQ(state.nextPageStart, 1) << button;
    }
}

} // namespace
