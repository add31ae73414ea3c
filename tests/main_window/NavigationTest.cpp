/*
 * Tests that Navigation turns presses, tile releases, paging and typing into the right view and
 * page, through a RecordingHost that logs each host request as a short string. Each Fixture builds
 * a generated catalog in a temporary folder, feeds it to a PageBuilder, and wires that and the
 * recording host into a Navigation. Most cases are table rows: a setup step whose host calls are
 * discarded, an action whose calls must match in order, then the expected view kind, breadcrumb
 * and control visibility. A few standalone tests cover paging resets, leaving search, and
 * favourites changing while they show.
 */
#include "browse/Navigation.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/PageBuilder.h"
#include "browse/NavigationHost.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QMap>
#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Control = NavigationHost::Control;
using List = BrowseView::List;

// Records what navigation asks for, in order; a shown page as its view's kind, first ID, filter and
// breadcrumb.
class RecordingHost final : public NavigationHost {
  public:
    // Each kind maps to its own string shape, so an expected list pins down which kind of view was
    // shown as well as its paging and filter.
    void showPage(const BrowseView& view, const Page& page) override {
        switch (view.kind) {
        case BrowseView::Kind::Home:
            calls << QStringLiteral("featured");
            break;
        case BrowseView::Kind::AllGames:
        case BrowseView::Kind::Filtered:
            // A game grid is logged with its first ID, the raw filter and the breadcrumb, e.g.
            // "games 1 '/3/' crumb='>> 标签3'" for the third tag.
            calls << QStringLiteral("games %1 '%2' crumb='%3'").arg(view.firstId).arg(view.filter, view.breadcrumb());
            break;
        case BrowseView::Kind::Categories:
            calls << QStringLiteral("categories %1").arg(view.firstId);
            break;
        case BrowseView::Kind::List: {
            QStringList ids;
            for (qint32 id : view.ids) {
                ids << QString::number(id);
            }
            // The IDs are joined with commas and nothing else, so an empty result logs as "ids="
            // with nothing after it.
            calls << QStringLiteral("listed %1 crumb='%2' ids=%3").arg(view.firstId).arg(view.breadcrumb(), ids.join(u','));
            break;
        }
        // The hot view is a web view and never expects a page, so this string only appears if
        // Navigation wrongly shows one; the hot case's expected calls would then fail.
        case BrowseView::Kind::Hot:
            calls << QStringLiteral("hot page?");
            break;
        }
        // Kept so tests can check which entries the last shown page holds.
        lastPage = page;
    }
    void requestStatistics(const QString& page) override { calls << QStringLiteral("stat ") + page; }
    void refreshWeb() override { calls << QStringLiteral("refresh"); }
    void setControlVisible(Control c, bool v) override { visible[c] = v; }
    // Only the trimmed text "esyd" matches, giving games 53 and 54; anything else, including
    // "esy", finds nothing.
    std::vector<qint32> findGames(const QString& text) override {
        return text.trimmed() == QStringLiteral("esyd") ? std::vector<qint32>{53, 54} : std::vector<qint32>{};
    }
    // Any list other than Recent gets the favourites.
    std::vector<qint32> playerList(List list) override { return list == List::Recent ? recent : favourites; }
    // Counted rather than logged, so clearing the field does not show up in the call list.
    void clearSearchText() override { ++searchCleared; }

    QStringList calls;
    // Holds only controls that were set; tests read a missing control as hidden.
    QMap<Control, bool> visible;
    Page lastPage;
    int searchCleared = 0;
    // 999 is not in the catalog.
    std::vector<qint32> recent{7, 999, 3};
    std::vector<qint32> favourites{9};
};

// 200 games, 12 categories ("分类N", category c holds c, c + 12, ...) and 40 tags ("标签N", tag t holds
// t, t + 40, ...), and the player's lists on the first categories page.
struct Fixture {
    // Members initialize in declaration order, so the folder and the catalog must exist before the
    // PageBuilder that uses them, and the builder and host before the Navigation.
    TempFolder dir;
    CatalogDatabase catalog;
    PageBuilder pages{catalog, dir.path() + QLatin1Char('/'), QString()};
    RecordingHost host;
    Navigation nav{pages, host};

    Fixture() {
        const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
        FixtureCatalog::Make(file, FixtureCatalog::Generated(200, 12, 40));
        catalog.open(file, FixtureCatalog::kPassword);
        // Without this the categories page would start with categories, not the three list tiles
        // the tile indices below count on.
        pages.setPlayerListsShown(true);
    }
};

// One table row; calls lists the host strings expected from act alone, in order.
struct NavCase {
    const char* name;
    std::function<void(Navigation&)> setup; // its calls are not recorded
    std::function<void(Navigation&)> act;
    QStringList calls;
    BrowseView::Kind kind;
    QString breadcrumb;
    QMap<Control, bool> visibleAfter; // only the controls listed are checked
};
TEMBRISK_NAMED_CASE(NavCase)

void nothing(Navigation&) {}
// Nav button 3 is categories; a release at y 0 of height 80 lies inside the button.
void categoriesPage(Navigation& n) {
    n.onNavButtonReleased(3, 0, 80);
}
// Nav button 2 is all games.
void allGames(Navigation& n) {
    n.onNavButtonReleased(2, 0, 80);
}
// Reaching all games through the categories toggle, which the search case below expects to behave
// differently when the search is cleared.
void allGamesFromTheToggle(Navigation& n) {
    categoriesPage(n);
    n.onCategoriesButtonReleased();
}
void aTagList(Navigation& n) {
    categoriesPage(n);
    n.onTileReleased(3 + 10 + 6); // the lists, ten categories, then 标签7
}

class NavigationTable : public ::testing::TestWithParam<NavCase> {};

// A row passes only if the calls match exactly, so extra or reordered host requests fail it as
// much as missing ones.
TEST_P(NavigationTable, SetsTheViewAndShowsItsPage) {
    Fixture f;
    GetParam().setup(f.nav);
    // Drops the setup's calls so that only the action's calls are compared.
    f.host.calls.clear();
    GetParam().act(f.nav);
    EXPECT_EQ(f.host.calls, GetParam().calls);
    EXPECT_EQ(f.nav.view().kind, GetParam().kind);
    EXPECT_EQ(f.nav.view().breadcrumb(), GetParam().breadcrumb);
    for (auto it = GetParam().visibleAfter.begin(); it != GetParam().visibleAfter.end(); ++it) {
        // The control is printed as a number on failure, so the message shows which control
        // differed.
        EXPECT_EQ(f.host.visible.value(it.key(), false), it.value()) << int(it.key());
    }
}

using Kind = BrowseView::Kind;
const QString kCats = BrowseView::kAllCategories;
const QString kAll = BrowseView::kAllGames;

// Paging in these rows moves by 32 IDs, 1 to 33 to 65, which also fixes the tile indices: the
// first categories page holds 3 list tiles, 10 categories and 19 tags.
INSTANTIATE_TEST_SUITE_P(
    Cases, NavigationTable,
    ::testing::Values(
        NavCase{"home_button",
                allGames,
                [](Navigation& n) { n.onNavButtonReleased(0, 40, 80); },
                {"stat xyxtj.html?home", "featured"},
                Kind::Home,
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
                Kind::Hot,
                QString(),
                {{Control::HotView, true}, {Control::PickForMeButton, false}, {Control::NextBatchButton, false}}},
        NavCase{"all_games_button",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(2, 80, 80); },
                {"stat xyxtj.html?new", "games 1 '' crumb='>> 全部游戏'"},
                Kind::AllGames,
                kAll,
                {{Control::CategoriesButton, false}, {Control::ListCaption, false}, {Control::HotView, false},
                 {Control::SearchField, true}}},
        NavCase{"categories_button",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(3, -20, 80); },
                {"stat xyxtj.html?pool", "categories 1"},
                Kind::Categories,
                kCats,
                {{Control::CategoriesButton, true}, {Control::ListCaption, true}}},
        NavCase{"release_below_the_button_is_ignored",
                nothing,
                [](Navigation& n) { n.onNavButtonReleased(2, 81, 80); },
                {},
                Kind::Home,
                QString(),
                {}},
        NavCase{"categories_toggle_goes_to_all_games",
                categoriesPage,
                [](Navigation& n) { n.onCategoriesButtonReleased(); },
                {"games 1 '' crumb='>> 全部游戏'"},
                Kind::AllGames,
                kAll,
                {{Control::PickForMeButton, true}, {Control::SearchField, true}}},
        NavCase{"toggle_from_a_game_list_goes_to_categories",
                aTagList,
                [](Navigation& n) { n.onCategoriesButtonReleased(); },
                {"categories 1"},
                Kind::Categories,
                kCats,
                {{Control::PickForMeButton, false}}},
        NavCase{"category_tile_opens_its_games",
                categoriesPage,
                [](Navigation& n) { n.onTileReleased(3 + 3); },
                {"games 1 '4' crumb='>> 分类4'"},
                Kind::Filtered,
                QStringLiteral(">> 分类4"),
                {{Control::PickForMeButton, true}}},
        NavCase{"tag_tile_opens_its_games",
                categoriesPage,
                [](Navigation& n) { n.onTileReleased(3 + 10 + 2); },
                {"games 1 '/3/' crumb='>> 标签3'"},
                Kind::Filtered,
                QStringLiteral(">> 标签3"),
                {}},
        NavCase{"tag_tile_of_a_later_page_opens_the_tag_it_shows",
                [](Navigation& n) {
                    categoriesPage(n);
                    n.onNextBatchClicked(); // categories 11, 12, then tags 20...
                },
                [](Navigation& n) { n.onTileReleased(4); },
                {"games 1 '/22/' crumb='>> 标签22'"},
                Kind::Filtered,
                QStringLiteral(">> 标签22"),
                {}},
        NavCase{"game_tiles_do_not_navigate",
                allGames,
                [](Navigation& n) { n.onTileReleased(0); },
                {},
                Kind::AllGames,
                kAll,
                {}},
        NavCase{"home_tiles_do_not_navigate",
                [](Navigation& n) { n.showHome(); },
                [](Navigation& n) {
                    // Neither a tile release nor a next batch on the home view may request
                    // anything.
                    n.onTileReleased(0);
                    n.onNextBatchClicked();
                },
                {},
                Kind::Home,
                QString(),
                {}},
        NavCase{"next_batch_walks_the_pages",
                allGames,
                [](Navigation& n) {
                    n.onNextBatchClicked();
                    n.onNextBatchClicked();
                },
                {"games 33 '' crumb='>> 全部游戏'", "games 65 '' crumb='>> 全部游戏'"},
                Kind::AllGames,
                kAll,
                {}},
        NavCase{"next_batch_of_the_categories",
                categoriesPage,
                [](Navigation& n) { n.onNextBatchClicked(); },
                {"categories 33"},
                Kind::Categories,
                kCats,
                {}},
        NavCase{"typing_in_all_games_shows_the_matches",
                allGames,
                [](Navigation& n) { n.onSearchTextChanged(QStringLiteral(" esyd ")); },
                {"listed 1 crumb='>> 搜索：esyd' ids=53,54"},
                Kind::List,
                QStringLiteral(">> 搜索：esyd"),
                {{Control::ListCaption, true}, {Control::PickForMeButton, true}, {Control::SearchField, true}}},
        NavCase{"no_match_still_shows_the_results_view",
                allGames,
                [](Navigation& n) { n.onSearchTextChanged(QStringLiteral("zzz")); },
                {"listed 1 crumb='>> 搜索：zzz' ids="},
                Kind::List,
                QStringLiteral(">> 搜索：zzz"),
                {{Control::ListCaption, true}}},
        NavCase{"clearing_the_field_goes_back_to_all_games",
                allGames,
                [](Navigation& n) {
                    // "esy" finds nothing yet still shows the empty results view; only blank text,
                    // once trimmed, returns to all games.
                    n.onSearchTextChanged(QStringLiteral("esyd"));
                    n.onSearchTextChanged(QStringLiteral("esy"));
                    n.onSearchTextChanged(QStringLiteral("  "));
                },
                {"listed 1 crumb='>> 搜索：esyd' ids=53,54", "listed 1 crumb='>> 搜索：esy' ids=",
                 "games 1 '' crumb='>> 全部游戏'"},
                Kind::AllGames,
                kAll,
                {{Control::ListCaption, false}, {Control::SearchField, true}}},
        NavCase{"search_from_the_categories_toggle_returns_there",
                allGamesFromTheToggle,
                [](Navigation& n) {
                    // A null QString counts as cleared text, like the blank string in the case
                    // above.
                    n.onSearchTextChanged(QStringLiteral("esyd"));
                    n.onSearchTextChanged(QString());
                },
                {"listed 1 crumb='>> 搜索：esyd' ids=53,54", "games 1 '' crumb='>> 全部游戏'"},
                Kind::AllGames,
                kAll,
                {{Control::ListCaption, true}}},
        NavCase{"typing_is_ignored_where_there_is_no_field",
                categoriesPage,
                [](Navigation& n) { n.onSearchTextChanged(QStringLiteral("esyd")); },
                {},
                Kind::Categories,
                kCats,
                {}},
        NavCase{"recent_tile_opens_the_recently_played_that_still_exist",
                categoriesPage,
                [](Navigation& n) { n.onTileReleased(0); },
                {"listed 1 crumb='>> 最近玩过' ids=7,3"},
                Kind::List,
                QStringLiteral(">> 最近玩过"),
                {{Control::PickForMeButton, true}}},
        NavCase{"favourites_tile_opens_the_favourites",
                categoriesPage,
                [](Navigation& n) { n.onTileReleased(1); },
                {"listed 1 crumb='>> 我的收藏' ids=9"},
                Kind::List,
                QStringLiteral(">> 我的收藏"),
                {}},
        NavCase{"second_press_of_categories_rebuilds_from_page_one",
                [](Navigation& n) {
                    categoriesPage(n);
                    n.onNextBatchClicked();
                },
                [](Navigation& n) { n.onNavButtonReleased(3, 10, 80); },
                {"stat xyxtj.html?pool", "categories 1"},
                Kind::Categories,
                kCats,
                {}}),
    [](const auto& info) { return std::string(info.param.name); });

// Buttons alternate between 2 and 3, so each press after the first comes from the other view; each
// time one next batch moves the first ID to 33 and pressing the same button again must bring it
// back to 1.
TEST(NavigationTest, EveryViewChangeStartsPagingAtOne) {
    Fixture f;
    for (int button : {2, 3, 2, 3}) {
        // Returns true because y 0 lies within the height of 80.
        ASSERT_TRUE(f.nav.onNavButtonReleased(button, 0, 80));
        f.nav.onNextBatchClicked();
        ASSERT_EQ(f.nav.view().firstId, 33) << button;
        ASSERT_TRUE(f.nav.onNavButtonReleased(button, 0, 80));
        EXPECT_EQ(f.nav.view().firstId, 1) << button;
    }
}

// Leaving a search for the categories view must hide the field, clear its text exactly once, and
// drop the matched IDs from the view.
TEST(NavigationTest, LeavingTheSearchableViewsHidesAndEmptiesTheField) {
    Fixture f;
    ASSERT_TRUE(f.nav.onNavButtonReleased(2, 0, 80));
    EXPECT_TRUE(f.host.visible.value(Control::SearchField));
    f.nav.onSearchTextChanged(QStringLiteral("esyd"));
    // The typed text turned the all-games view into a search with matches 53 and 54.
    EXPECT_TRUE(f.nav.view().isSearch());

    ASSERT_TRUE(f.nav.onNavButtonReleased(3, 0, 80));
    EXPECT_FALSE(f.host.visible.value(Control::SearchField));
    // Exactly one clear, so the field is not cleared on entering all games nor twice on leaving.
    EXPECT_EQ(f.host.searchCleared, 1);
    EXPECT_EQ(f.nav.view().kind, BrowseView::Kind::Categories);
    EXPECT_TRUE(f.nav.view().ids.empty());
}

// Favourites tile 1 opens three games; when the host's list then shrinks to one game,
// onFavouritesChanged must reshow the same list at page one with only that game.
TEST(NavigationTest, FavouritesOnShowFollowTheirChanges) {
    Fixture f;
    f.host.favourites = {9, 10, 11};
    f.nav.onNavButtonReleased(3, 0, 80);
    f.nav.onTileReleased(1);
    ASSERT_EQ(f.nav.page().entries.size(), 3u);
    // The favourites shrink while their page shows: the same page, now with fewer games.
    f.host.favourites = {11};
    // Only this notice makes Navigation ask the host again; changing the host's vector alone would
    // leave the page as it was.
    f.nav.onFavouritesChanged();
    EXPECT_EQ(f.host.calls.last(), QStringLiteral("listed 1 crumb='>> 我的收藏' ids=11"));
    ASSERT_EQ(f.nav.page().entries.size(), 1u);
    // Tile 0 now maps to game 11 and tile 1 maps to nothing, since the rebuilt page holds one
    // entry.
    EXPECT_EQ(f.nav.entryOfTile(0)->id, 11);
    EXPECT_FALSE(f.nav.entryOfTile(1).has_value());
}

} // namespace
