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

    void showListedGames(qint32& startId) override {
        QStringList ids;
        for (qint32 id : state_.listedGames) {
            ids << QString::number(id);
        }
        calls << QStringLiteral("listed %1 crumb='%2' ids=%3").arg(startId).arg(state_.breadcrumb, ids.join(u','));
    }
    std::vector<qint32> findGames(const QString& text) override {
        return text.trimmed() == QStringLiteral("esyd") ? std::vector<qint32>{53, 54} : std::vector<qint32>{};
    }
    std::vector<qint32> playerList(TileEntry::Kind list) override {
        return list == Kind::Recent ? std::vector<qint32>{7, 3} : std::vector<qint32>{9};
    }
    void clearSearchText() override { ++searchCleared; }

    QStringList calls;
    QMap<Control, bool> visible;
    QList<TileEntry> entries;
    int searchCleared = 0;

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

void allGamesWithSearch(AppState& s, RecordingHost& h) {
    s.allGamesView = true;
    h.visible[Control::SearchField] = true;
    h.visible[Control::PickForMeButton] = true;
}

void playerListsPage(AppState& s, RecordingHost& h) {
    categoriesPage(s, h);
    h.entries.prepend({Kind::Favourites, 0, QStringLiteral("我的收藏")});
    h.entries.prepend({Kind::Recent, 0, QStringLiteral("最近玩过")});
}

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
        NavCase{"typing_in_all_games_shows_the_matches",
                allGamesWithSearch,
                [](Navigation& n) { n.onSearchTextChanged(QStringLiteral(" esyd ")); },
                {"listed 1 crumb='>> 搜索：esyd' ids=53,54"},
                {false, false, false},
                QStringLiteral(">> 搜索：esyd"),
                {{Control::ListCaption, true}, {Control::PickForMeButton, true}, {Control::SearchField, true}}},
        NavCase{"no_match_still_shows_the_results_view",
                allGamesWithSearch,
                [](Navigation& n) { n.onSearchTextChanged(QStringLiteral("zzz")); },
                {"listed 1 crumb='>> 搜索：zzz' ids="},
                {false, false, false},
                QStringLiteral(">> 搜索：zzz"),
                {{Control::ListCaption, true}}},
        NavCase{"clearing_the_field_goes_back_to_all_games",
                allGamesWithSearch,
                [](Navigation& n) {
                    n.onSearchTextChanged(QStringLiteral("esyd"));
                    n.onSearchTextChanged(QStringLiteral("esy"));
                    n.onSearchTextChanged(QStringLiteral("  "));
                },
                {"listed 1 crumb='>> 搜索：esyd' ids=53,54", "listed 1 crumb='>> 搜索：esy' ids=",
                 "games 1 '' crumb=''"},
                {false, true, false},
                QString(),
                {{Control::ListCaption, false}, {Control::SearchField, true}}},
        NavCase{"search_from_the_categories_toggle_returns_there",
                [](AppState& s, RecordingHost& h) {
                    s.breadcrumb = Navigation::kAllGames;
                    h.visible[Control::SearchField] = true;
                    h.visible[Control::ListCaption] = true;
                },
                [](Navigation& n) {
                    n.onSearchTextChanged(QStringLiteral("esyd"));
                    n.onSearchTextChanged(QString());
                },
                {"listed 1 crumb='>> 搜索：esyd' ids=53,54", "games 1 '' crumb='>> 全部游戏'"},
                {false, false, false},
                Navigation::kAllGames,
                {{Control::ListCaption, true}}},
        NavCase{"typing_is_ignored_where_there_is_no_field",
                categoriesPage,
                [](Navigation& n) { n.onSearchTextChanged(QStringLiteral("esyd")); },
                {},
                {false, false, true},
                kCats,
                {}},
        NavCase{"next_batch_of_the_results_stays_in_the_results",
                [](AppState& s, RecordingHost&) {
                    s.listView = AppState::ListView::Search;
                    s.listedGames = {1, 2};
                    s.breadcrumb = QStringLiteral(">> 搜索：a");
                },
                [](Navigation& n) { n.onNextBatchClicked(); },
                {"listed 65 crumb='>> 搜索：a' ids=1,2"},
                {false, false, false},
                QStringLiteral(">> 搜索：a"),
                {}},
        NavCase{"recent_tile_opens_the_recently_played",
                playerListsPage,
                [](Navigation& n) { n.onTileReleased(0); },
                {"listed 1 crumb='>> 最近玩过' ids=7,3"},
                {false, false, false},
                QStringLiteral(">> 最近玩过"),
                {{Control::PickForMeButton, true}}},
        NavCase{"favourites_tile_opens_the_favourites",
                playerListsPage,
                [](Navigation& n) { n.onTileReleased(1); },
                {"listed 1 crumb='>> 我的收藏' ids=9"},
                {false, false, false},
                QStringLiteral(">> 我的收藏"),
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

TEST(NavigationTest, LeavingTheSearchableViewsHidesAndEmptiesTheField) {
    AppState state;
    RecordingHost host(state);
    Navigation nav(state, host);
    ASSERT_TRUE(nav.onNavButtonReleased(2, 0, 80));
    EXPECT_TRUE(host.isControlVisible(Control::SearchField));
    nav.onSearchTextChanged(QStringLiteral("esyd"));
    EXPECT_EQ(state.listView, AppState::ListView::Search);

    ASSERT_TRUE(nav.onNavButtonReleased(3, 0, 80));
    EXPECT_FALSE(host.isControlVisible(Control::SearchField));
    EXPECT_EQ(host.searchCleared, 1);
    EXPECT_EQ(state.listView, AppState::ListView::None);
    EXPECT_TRUE(state.listedGames.empty());
}
