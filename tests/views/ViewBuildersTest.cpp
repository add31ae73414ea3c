/*
 * Drives ViewBuilders, which put pages straight onto a grid, through the same catalog cases as the
 * page tests. It checks what reaches a RecordingGrid and the shared AppState: visible tile IDs,
 * caption, paging tiles, tileIndex, nextPageStart, the stored filter and the picture queue.
 * Builders read and write that shared state, so a next batch is shown by passing
 * state.nextPageStart and gameFilterText back in. The picture tests follow the download queue that
 * adding tiles fills.
 */
#include "catalog/ViewBuilders.h"

#include "app/AppState.h"
#include "catalog/FeaturedGames.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"
#include "views/RecordingGrid.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

using Kind = ShownEntry::Kind;

// Returns count IDs from first, step apart; a step of 0 repeats first.
std::vector<qint32> idRange(qint32 first, qint32 step, int count) {
    std::vector<qint32> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(first + i * step);
    }
    return ids;
}

// A program folder with a catalog, the shared state and a recording grid.
struct Box {
    TempFolder dir;
    // Declared before the grid and the builders, which are initialised with it in declaration
    // order.
    AppState state;
    RecordingGrid grid{state};
    ViewBuilders views{state, grid};

    explicit Box(const CatalogContents& contents, const QByteArray& openWith = FixtureCatalog::kPassword) {
        // Set before the catalog is made, so builders find local pictures and the picture cache
        // under this folder.
        state.appPath = dir.path() + QLatin1Char('/');
        const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
        FixtureCatalog::Make(file, contents);
        state.catalogConnection.open(file, openWith);
        // Builders page from state.nextPageStart, so it begins at the first position.
        state.nextPageStart = 1;
    }
};

// The state a finished build should leave: grid shown again, loading bar hidden, and every tile
// added while the grid was hidden and the picture queue held.
void expectFinished(const Box& box) {
    EXPECT_TRUE(box.grid.gridVisible);
    EXPECT_FALSE(box.grid.loadingVisible);
    EXPECT_TRUE(box.grid.addedWhileHidden) << "tiles must be added while the picture queue is held and the grid hidden";
}

// ---- One page of games ----------------------------------------------------------------------

struct GamesPageCase {
    const char* name;
    int games, categories, tags;
    const char* filter;
    qint32 start;
    std::vector<qint32> ids;
    int captionCount;
    bool nextBatch;
    // Expected state.nextPageStart afterwards, left at 1 when nothing is shown.
    qint32 nextPageStart;
};
TEMBRISK_NAMED_CASE(GamesPageCase)

class GamesPageTest : public ::testing::TestWithParam<GamesPageCase> {};

TEST_P(GamesPageTest, ShowsThePageItsStartNames) {
    const GamesPageCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, c.categories, c.tags));
    // The caption is built from the breadcrumb in the shared state, so it must be set before the
    // build.
    box.state.breadcrumb = QStringLiteral(">> 全部游戏");
    qint32 start = c.start;

    box.views.showGames(start, QString::fromUtf8(c.filter));

    EXPECT_EQ(box.grid.visibleIds(), c.ids);
    EXPECT_EQ(box.grid.caption, QStringLiteral(">> 全部游戏 > %1款").arg(c.captionCount));
    // tileIndex ends on the last slot filled: 6 games leave it at 5, an empty page at -1.
    EXPECT_EQ(box.state.tileIndex, int(c.ids.size()) - 1);
    EXPECT_EQ(box.grid.nextBatch, c.nextBatch);
    EXPECT_EQ(box.grid.pickForMe, !c.ids.empty());
    EXPECT_EQ(box.state.nextPageStart, c.nextPageStart);
    // The filter text is kept in the state for the next batch to reuse.
    EXPECT_EQ(box.state.gameFilterText, QString::fromUtf8(c.filter));
    ASSERT_EQ(box.views.shown().size(), c.ids.size());
    for (size_t slot = 0; slot < c.ids.size(); ++slot) {
        const ShownEntry& e = box.views.shown()[slot];
        EXPECT_EQ(e.kind, Kind::Game);
        EXPECT_EQ(e.id, c.ids[slot]);
        EXPECT_EQ(e.name, QStringLiteral("游戏%1").arg(c.ids[slot]));
        EXPECT_EQ(e.address, QStringLiteral("/game%1.swf").arg(c.ids[slot]));
        // Tile links come from the shown entries' addresses.
        EXPECT_EQ(box.grid.tiles[slot].link, e.address);
        EXPECT_EQ(box.grid.tiles[slot].picture,
                  QStringLiteral("http://127.0.0.1:1/pictures/g%1.jpg").arg(c.ids[slot]));
    }
    if (!c.ids.empty()) {
        // The loading bar's maximum is the last slot index, 31 for a full page.
        EXPECT_EQ(box.grid.loadingMax, int(c.ids.size()) - 1);
    }
    expectFinished(box);
}

// Category c holds the games c, c + categories, ...; tag t the games t, t + tags, ...
INSTANTIATE_TEST_SUITE_P(
    Cases, GamesPageTest,
    ::testing::Values(GamesPageCase{"all_first_page", 70, 4, 4, "", 1, idRange(1, 1, 32), 70, true, 33},
                      GamesPageCase{"all_second_page", 70, 4, 4, "", 33, idRange(33, 1, 32), 70, true, 65},
                      GamesPageCase{"all_last_page_not_full", 70, 4, 4, "", 65, idRange(65, 1, 6), 70, false, 97},
                      GamesPageCase{"all_last_page_exactly_full", 64, 4, 4, "", 33, idRange(33, 1, 32), 64, false,
                                    65},
                      GamesPageCase{"all_one_game", 1, 1, 1, "", 1, {1}, 1, false, 33},
                      GamesPageCase{"all_empty_catalog", 0, 1, 1, "", 1, {}, 0, false, 1},
                      GamesPageCase{"category_first_page", 150, 2, 3, "1", 1, idRange(1, 2, 32), 75, true, 33},
                      GamesPageCase{"category_second_page", 150, 2, 3, "1", 33, idRange(65, 2, 32), 75, true, 65},
                      GamesPageCase{"category_last_page", 150, 2, 3, "1", 65, idRange(129, 2, 11), 75, false, 97},
                      GamesPageCase{"category_one_game", 5, 5, 1, "3", 1, {3}, 1, false, 33},
                      GamesPageCase{"category_without_games", 10, 12, 3, "12", 1, {}, 0, false, 1},
                      GamesPageCase{"tag_one_page", 100, 4, 10, "/7/", 1, idRange(7, 10, 10), 10, false, 33},
                      GamesPageCase{"tag_later_page", 400, 4, 10, "/7/", 33, idRange(327, 10, 8), 40, false, 65},
                      GamesPageCase{"tag_one_game", 3, 1, 3, "/2/", 1, {2}, 1, false, 33}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Walking a list with the next-batch tile ---------------------------------------------------

struct WalkCase {
    const char* name;
    int games, categories, tags;
    const char* filter;
    std::vector<qint32> ids; // every game of the list, in order
};
TEMBRISK_NAMED_CASE(WalkCase)

class GamesWalkTest : public ::testing::TestWithParam<WalkCase> {};

TEST_P(GamesWalkTest, NextBatchShowsEveryGameOnceThenHides) {
    const WalkCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, c.categories, c.tags));
    std::vector<qint32> seen;
    // Starts from the Box's nextPageStart of 1, then follows the state as the next-batch tile
    // does, with 20 pages as an upper bound.
    box.views.showGames(box.state.nextPageStart, QString::fromUtf8(c.filter));
    for (int page = 0; page < 20; ++page) {
        const std::vector<qint32> ids = box.grid.visibleIds();
        ASSERT_LE(ids.size(), 32u);
        seen.insert(seen.end(), ids.begin(), ids.end());
        if (!box.grid.nextBatch) {
            break;
        }
        // The next-batch tile passes NextPageStart itself.
        box.views.showGames(box.state.nextPageStart, box.state.gameFilterText);
    }
    EXPECT_EQ(seen, c.ids);
}

// all_games_two_full_pages ends exactly on game 64, so page two must hide the next-batch tile
// rather than lead to an empty third page.
INSTANTIATE_TEST_SUITE_P(Cases, GamesWalkTest,
                         ::testing::Values(WalkCase{"all_games", 70, 3, 3, "", idRange(1, 1, 70)},
                                           WalkCase{"all_games_two_full_pages", 64, 3, 3, "", idRange(1, 1, 64)},
                                           WalkCase{"category", 150, 2, 3, "2", idRange(2, 2, 75)},
                                           WalkCase{"tag", 330, 3, 5, "/5/", idRange(5, 5, 66)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Filters and the SQL they make --------------------------------------------------------------

struct FilterCase {
    const char* name;
    const char* filter;
    qint32 start;
    const char* where; // GameFilter afterwards
    std::vector<qint32> ids;
    int count; // in the caption
};
TEMBRISK_NAMED_CASE(FilterCase)

class GameFilterTest : public ::testing::TestWithParam<FilterCase> {};

// gameFilter holds the WHERE text the builder made. Without a filter it is an ID window from start
// to start + 31. A category filter compares with the quoted number, and a tag filter is a LIKE on
// the slashed tag. Rejected filters leave it empty and show nothing.
TEST_P(GameFilterTest, BuildsTheWhereClauseAndFindsOnlyItsGames) {
    const FilterCase& c = GetParam();
    CatalogContents contents = FixtureCatalog::Generated(40, 12, 40);
    contents.games[0].tags = QStringLiteral("/1/12/");
    contents.games[1].tags = QStringLiteral("/12/");
    Box box(contents);
    box.state.breadcrumb = QStringLiteral(">> x");
    qint32 start = c.start;

    box.views.showGames(start, QString::fromUtf8(c.filter));

    EXPECT_EQ(box.state.gameFilter, QString::fromUtf8(c.where));
    EXPECT_EQ(box.grid.visibleIds(), c.ids);
    EXPECT_EQ(box.grid.caption, QStringLiteral(">> x > %1款").arg(c.count));
    expectFinished(box);
}

// For start 33 the window runs from 33 to 64, though the 40-game catalog fills only 33 to 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilterTest,
    ::testing::Values(FilterCase{"id_range", "", 33, "ID >=33 and ID <=64", idRange(33, 1, 8), 40},
                      FilterCase{"category", "3", 1, "分类=\"3\"", {3, 15, 27, 39}, 4},
                      FilterCase{"tag_not_its_longer_neighbour", "/1/", 1, "游戏标签 LIKE '%/1/%'", {1}, 1},
                      FilterCase{
                          "tag_in_the_middle_of_a_list", "/12/", 1, "游戏标签 LIKE '%/12/%'", {1, 2, 12}, 3},
                      FilterCase{"quote_in_category_filter", "3\" or \"1\"=\"1", 1, "", {}, 0},
                      FilterCase{"quote_in_tag_filter", "/1/%' or '1'='1", 1, "", {}, 0},
                      FilterCase{"not_a_number", "abc", 1, "", {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Categories and tags -------------------------------------------------------------------------

struct CategoriesCase {
    const char* name;
    int categories, tags;
    qint32 start;
    std::vector<qint32> categoryIds;
    std::vector<qint32> tagIds;
    bool nextBatch;
};
TEMBRISK_NAMED_CASE(CategoriesCase)

class CategoriesPageTest : public ::testing::TestWithParam<CategoriesCase> {};

// Same cases as the page tests: up to ten new categories per page, then tags fill the rest of the
// 32 slots.
TEST_P(CategoriesPageTest, ShowsUpToTenNewCategoriesThenNewTags) {
    const CategoriesCase& c = GetParam();
    Box box(FixtureCatalog::Generated(5, c.categories, c.tags));
    box.state.breadcrumb = QStringLiteral(">> 全部分类");
    qint32 start = c.start;

    box.views.showCategories(start);

    std::vector<std::pair<Kind, qint32>> expected;
    for (qint32 id : c.categoryIds) {
        expected.push_back({Kind::Category, id});
    }
    for (qint32 id : c.tagIds) {
        expected.push_back({Kind::Tag, id});
    }
    std::vector<std::pair<Kind, qint32>> shown;
    for (const ShownEntry& e : box.views.shown()) {
        shown.push_back({e.kind, e.id});
    }
    EXPECT_EQ(shown, expected);
    // Each shown entry has an unparked tile.
    EXPECT_EQ(box.grid.visibleIds().size(), expected.size());
    EXPECT_EQ(box.state.tileIndex, int(expected.size()) - 1);
    EXPECT_EQ(box.grid.caption, QStringLiteral(">> 全部分类 > %1个分类").arg(c.categories + c.tags));
    EXPECT_EQ(box.grid.nextBatch, c.nextBatch);
    EXPECT_FALSE(box.grid.pickForMe);
    // nextPageStart moves by a full 32 even on a short last page.
    EXPECT_EQ(box.state.nextPageStart, c.start + 32);
    expectFinished(box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CategoriesPageTest,
    ::testing::Values(CategoriesCase{"first_page", 12, 40, 1, idRange(1, 1, 10), idRange(1, 1, 22), true},
                      CategoriesCase{"second_page_goes_on", 12, 40, 33, {11, 12}, idRange(23, 1, 18), false},
                      CategoriesCase{"ten_or_fewer_categories_all_show", 5, 3, 1, idRange(1, 1, 5), idRange(1, 1, 3),
                                     false},
                      CategoriesCase{"exactly_one_full_page", 10, 22, 1, idRange(1, 1, 10), idRange(1, 1, 22), false},
                      CategoriesCase{"few_tags_first_page", 25, 5, 1, idRange(1, 1, 10), idRange(1, 1, 5), true},
                      CategoriesCase{"few_tags_second_page", 25, 5, 33, idRange(11, 1, 10), {}, true},
                      CategoriesCase{"few_tags_last_page", 25, 5, 65, idRange(21, 1, 5), {}, false},
                      CategoriesCase{"tags_only_second_page", 0, 40, 33, {}, idRange(33, 1, 8), false}),
    [](const auto& info) { return std::string(info.param.name); });

struct CategoriesWalkCase {
    const char* name;
    int categories, tags;
    bool playerLists = false; // "最近玩过" and "我的收藏" lead the first page
};
TEMBRISK_NAMED_CASE(CategoriesWalkCase)

class CategoriesWalkTest : public ::testing::TestWithParam<CategoriesWalkCase> {};

// The multiset catches entries shown twice as well as ones never shown.
TEST_P(CategoriesWalkTest, NextBatchShowsEveryCategoryAndTagOnce) {
    const CategoriesWalkCase& c = GetParam();
    Box box(FixtureCatalog::Generated(3, c.categories, c.tags));
    std::multiset<std::pair<Kind, qint32>> seen;
    // Set before the first page, which the two player lists lead.
    box.views.setPlayerListsShown(c.playerLists);
    box.views.showCategories(box.state.nextPageStart);
    if (c.playerLists) {
        ASSERT_GE(box.views.shown().size(), 2u);
        EXPECT_EQ(box.views.shown()[0].kind, Kind::Recent);
        EXPECT_EQ(box.views.shown()[1].kind, Kind::Favourites);
    }
    for (int page = 0; page < 20; ++page) {
        // pageSize in the shared state bounds each page, player lists included.
        EXPECT_LE(box.views.shown().size(), size_t(box.state.pageSize));
        for (const ShownEntry& e : box.views.shown()) {
            seen.insert({e.kind, e.id});
        }
        if (!box.grid.nextBatch) {
            break;
        }
        box.views.showCategories(box.state.nextPageStart);
    }
    std::multiset<std::pair<Kind, qint32>> all;
    for (qint32 id = 1; id <= c.categories; ++id) {
        all.insert({Kind::Category, id});
    }
    for (qint32 id = 1; id <= c.tags; ++id) {
        all.insert({Kind::Tag, id});
    }
    if (c.playerLists) {
        // Player-list entries carry ID 0.
        all.insert({Kind::Recent, 0});
        all.insert({Kind::Favourites, 0});
    }
    EXPECT_EQ(seen, all);
}

INSTANTIATE_TEST_SUITE_P(Cases, CategoriesWalkTest,
                         ::testing::Values(CategoriesWalkCase{"twelve_and_forty", 12, 40},
                                           CategoriesWalkCase{"many_categories_few_tags", 25, 5},
                                           CategoriesWalkCase{"few_categories_many_tags", 3, 100},
                                           CategoriesWalkCase{"player_lists_twelve_and_forty", 12, 40, true},
                                           CategoriesWalkCase{"player_lists_few_categories_many_tags", 3, 100, true},
                                           CategoriesWalkCase{"player_lists_one_of_each", 1, 1, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slots 0 and 1 hold the two categories and 2 and 3 the two tags; a category tile links to its own
// name and shows the folder image under appPath.
TEST(CategoriesView, TilesCarryNameAsLinkAndTheirOwnOrTheFolderPicture) {
    Box box(FixtureCatalog::Generated(3, 2, 2));
    box.views.showCategories(box.state.nextPageStart);
    ASSERT_EQ(box.grid.visibleIds().size(), 4u);
    const RecordingGrid::Tile& category = box.grid.tiles[0];
    EXPECT_EQ(category.name, QStringLiteral("分类1"));
    EXPECT_EQ(category.link, QStringLiteral("分类1"));
    EXPECT_EQ(category.picture, box.state.appPath + QStringLiteral("Resources/Item/folder_o.png"));
    const RecordingGrid::Tile& tag = box.grid.tiles[3];
    EXPECT_EQ(tag.name, QStringLiteral("标签2"));
    EXPECT_EQ(tag.picture, QStringLiteral("Item/tag2.png"));
    // The shown entry keeps the tag's name for the later filtered view.
    EXPECT_EQ(box.views.shown()[3].name, QStringLiteral("标签2"));
}

struct ReleaseCase {
    const char* name;
    qint32 categoriesPage; // start of the categories page the tile is on
    size_t slot;
    const char* filter;
    std::vector<qint32> games;
};
TEMBRISK_NAMED_CASE(ReleaseCase)

class ReleasedTileTest : public ::testing::TestWithParam<ReleaseCase> {};

// 12 categories and 40 tags over 200 games: category c holds c, c + 12, ...; tag t holds t, t + 40, ...
TEST_P(ReleasedTileTest, OpensTheEntryTheTileShows) {
    const ReleaseCase& c = GetParam();
    Box box(FixtureCatalog::Generated(200, 12, 40));
    // Shows the categories page at the case's start and takes the entry in the given slot, then
    // builds that entry's games.
    qint32 page = c.categoriesPage;
    box.views.showCategories(page);
    ASSERT_LT(c.slot, box.views.shown().size());
    const ShownEntry entry = box.views.shown()[c.slot];
    EXPECT_EQ(entry.filterText(), QString::fromUtf8(c.filter));

    // showCategories left nextPageStart at its start + 32, so it is reset to 1 or the games list
    // would open mid-list.
    box.state.nextPageStart = 1;
    box.state.breadcrumb = QStringLiteral(">> ") + entry.name;
    box.views.showGames(box.state.nextPageStart, entry.filterText());

    EXPECT_EQ(box.grid.visibleIds(), c.games);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReleasedTileTest,
                         ::testing::Values(ReleaseCase{"first_page_category", 1, 3, "4", idRange(4, 12, 17)},
                                           ReleaseCase{"first_page_tag", 1, 12, "/3/", idRange(3, 40, 5)},
                                           ReleaseCase{"second_page_category", 33, 1, "12", idRange(12, 12, 16)},
                                           ReleaseCase{"second_page_tag", 33, 2, "/23/", idRange(23, 40, 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pages that show nothing new ----------------------------------------------------------------

TEST(GamesView, PageBeyondTheEndLeavesTheGridAsItWas) {
    // Category 1 of 1 holds all 70 games, so both runs end with 6 games at 65.
    for (const char* filter : {"", "1"}) {
        SCOPED_TRACE(filter);
        Box box(FixtureCatalog::Generated(70, 1, 1));
        qint32 start = 65;
        box.views.showGames(start, QString::fromUtf8(filter));
        const std::vector<qint32> before = box.grid.visibleIds();
        ASSERT_EQ(before, idRange(65, 1, 6));

        // 97 is where the first call left nextPageStart, past the 70th game.
        qint32 beyond = 97;
        box.views.showGames(beyond, QString::fromUtf8(filter));

        // Nothing is parked, cleared or reset: the six tiles, tileIndex 5, the shown entries and
        // nextPageStart stay as they were.
        EXPECT_EQ(box.grid.visibleIds(), before);
        EXPECT_EQ(box.state.tileIndex, 5);
        EXPECT_EQ(box.views.shown().size(), 6u);
        EXPECT_EQ(box.state.nextPageStart, 97);
        EXPECT_FALSE(box.grid.nextBatch);
        expectFinished(box);
    }
}

// ---- A catalog that could not be opened ----------------------------------------------------------

struct ClosedCase {
    const char* name;
    std::function<void(ViewBuilders&, AppState&)> build;
    const char* unit;
};
TEMBRISK_NAMED_CASE(ClosedCase)

class ClosedCatalogTest : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedCatalogTest, ShowsAnEmptyGridCountingZero) {
    // Made with the real key but opened with another, so the connection stays closed.
    Box box(FixtureCatalog::Generated(10, 2, 2), "wrong password");
    ASSERT_FALSE(box.state.catalogConnection.isOpen());
    box.state.breadcrumb = QStringLiteral(">> 全部游戏");
    qint32 home = 1;
    box.views.showFeaturedGames(home); // something on the grid to clear away

    GetParam().build(box.views, box.state);

    // The featured tiles are parked, tileIndex drops to -1 and no picture download starts.
    EXPECT_TRUE(box.grid.visibleIds().empty());
    EXPECT_EQ(box.grid.caption, QStringLiteral(">> 全部游戏 > 0") + QString::fromUtf8(GetParam().unit));
    EXPECT_EQ(box.state.tileIndex, -1);
    EXPECT_TRUE(box.views.shown().empty());
    EXPECT_FALSE(box.grid.nextBatch);
    EXPECT_TRUE(box.grid.downloads.empty());
    expectFinished(box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedCatalogTest,
    ::testing::Values(
        ClosedCase{"all_games", [](ViewBuilders& v, AppState& s) { v.showGames(s.nextPageStart, QString()); },
                   "款"},
        ClosedCase{"category",
                   [](ViewBuilders& v, AppState& s) { v.showGames(s.nextPageStart, QStringLiteral("2")); },
                   "款"},
        ClosedCase{"tag",
                   [](ViewBuilders& v, AppState& s) { v.showGames(s.nextPageStart, QStringLiteral("/2/")); },
                   "款"},
        ClosedCase{"categories", [](ViewBuilders& v, AppState& s) { v.showCategories(s.nextPageStart); },
                   "个分类"},
        ClosedCase{"random", [](ViewBuilders& v, AppState&) { v.showRandomGames(); }, "款"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Random games --------------------------------------------------------------------------------

struct RandomCase {
    const char* name;
    int games;
    std::function<quint32(quint32)> source;
    std::vector<qint32> ids;
};
TEMBRISK_NAMED_CASE(RandomCase)

class RandomGamesTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomGamesTest, PicksAmongAllGames) {
    const RandomCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, 2, 2));
    std::set<quint32> bounds;
    // Records every bound; the expected set holds only the game count.
    box.views.setRandomSource([&](quint32 bound) {
        bounds.insert(bound);
        return c.source(bound);
    });
    // A mid-list value, to show the random page leaves nextPageStart untouched.
    box.state.nextPageStart = 65;

    box.views.showRandomGames();

    EXPECT_EQ(box.grid.visibleIds(), c.ids);
    EXPECT_EQ(bounds, std::set<quint32>{quint32(c.games)});
    EXPECT_EQ(box.state.nextPageStart, 65);
    EXPECT_TRUE(box.grid.pickForMe);
    // The random page shows both the next-batch and the pick-for-me tiles.
    EXPECT_TRUE(box.grid.nextBatch);
    expectFinished(box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomGamesTest,
    ::testing::Values(RandomCase{"lowest_is_the_first_game", 40, [](quint32) { return 0u; }, idRange(1, 0, 32)},
                      RandomCase{"highest_is_the_last_game", 40, [](quint32 b) { return b - 1; },
                                 idRange(40, 0, 32)},
                      RandomCase{"one_game", 1, [](quint32 b) { return b - 1; }, idRange(1, 0, 32)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Featured games ------------------------------------------------------------------------------

TEST(FeaturedView, ReplacesAFullPageWithTheEightCardGames) {
    Box box(FixtureCatalog::Generated(70, 2, 2));
    // Featured links are this setting joined with each entry's sitePath.
    box.state.settings.cardSiteUrl = QStringLiteral("http://127.0.0.1:18090/cards/");
    // A full first page of 32 tiles leaves slots the featured view has to park.
    box.views.showGames(box.state.nextPageStart, QString());
    ASSERT_EQ(box.grid.visibleIds().size(), 32u);
    // Kept so the test can show that featured pictures, being local files under appPath, start no
    // download.
    const size_t downloadsBefore = box.grid.downloads.size();
    box.grid.calls.clear();
    qint32 start = 1;

    box.views.showFeaturedGames(start);

    // The running picture download is cancelled before anything else.
    EXPECT_EQ(box.grid.calls.front(), QStringLiteral("cancel"));
    ASSERT_EQ(box.views.shown().size(), 8u);
    for (size_t slot = 0; slot < 8; ++slot) {
        const FeaturedGames::Entry& e = FeaturedGames::entries()[slot];
        const RecordingGrid::Tile& tile = box.grid.tiles[slot];
        EXPECT_FALSE(tile.parked);
        EXPECT_EQ(tile.name, e.name);
        EXPECT_EQ(tile.link, QStringLiteral("http://127.0.0.1:18090/cards/") + e.sitePath);
        EXPECT_EQ(tile.picture, box.state.appPath + QStringLiteral("Resources/app/") + e.pictureFile);
        EXPECT_EQ(tile.id, -1);
        EXPECT_EQ(box.views.shown()[slot].kind, Kind::Featured);
        EXPECT_EQ(box.views.shown()[slot].address, tile.link);
    }
    // Slots 8 to 31 of the earlier page are parked, not removed.
    for (size_t slot = 8; slot < 32; ++slot) {
        EXPECT_TRUE(box.grid.tiles[slot].parked) << slot;
    }
    EXPECT_EQ(box.state.tileIndex, 8);
    EXPECT_TRUE(box.state.pictures.held);
    // With no remote pictures the queue stays held at position -1.
    EXPECT_EQ(box.state.pictures.position, -1);
    EXPECT_EQ(box.grid.downloads.size(), downloadsBefore);
    EXPECT_FALSE(box.grid.nextBatch);
    EXPECT_FALSE(box.grid.pickForMe);
    EXPECT_EQ(box.state.nextPageStart, 33); // not the home view's to change
    expectFinished(box);
}

// ---- The picture chain's first step --------------------------------------------------------------

TEST(PictureChain, StartsWithTheFirstMissingPictureOfTheNewView) {
    Box box(FixtureCatalog::Generated(40, 2, 2));
    // Games 1 and 3 have cached pictures, so 30 of the first page's 32 are queued, the first being
    // game 2's.
    box.dir.write(QStringLiteral("Resources/img/g1.jpg"), "cached");
    box.dir.write(QStringLiteral("Resources/img/g3.jpg"), "cached");

    box.views.showGames(box.state.nextPageStart, QString());

    const PictureQueue& q = box.state.pictures;
    ASSERT_EQ(box.grid.downloads.size(), 1u);
    EXPECT_EQ(box.grid.downloads[0].first, QStringLiteral("http://127.0.0.1:1/pictures/g2.jpg"));
    // Pictures download into Resources/img/ under appPath, where addGameTile looks for cached
    // files.
    EXPECT_EQ(box.grid.downloads[0].second, box.state.appPath + QStringLiteral("Resources/img/"));
    // The queue is rewound to its first entry, with last at 29 for the 30th. tiles maps queue
    // entries to slots: entry 0 is slot 1 (game 2) and entry 1 is slot 3 (game 4).
    EXPECT_EQ(q.position, 0);
    EXPECT_EQ(q.last, 29);
    // A running download leaves the queue no longer held.
    EXPECT_FALSE(q.held);
    EXPECT_EQ(q.tiles.value(0), 1);
    EXPECT_EQ(q.tiles.value(1), 3);
    // The download is started only once the page is built.
    EXPECT_EQ(box.grid.calls.front(), QStringLiteral("cancel"));
    EXPECT_EQ(box.grid.calls.back(), QStringLiteral("download"));
}

TEST(PictureChain, ANewViewCancelsTheRunningDownloadAndEmptiesTheQueue) {
    Box box(FixtureCatalog::Generated(40, 2, 2));
    box.views.showGames(box.state.nextPageStart, QString());
    ASSERT_EQ(box.grid.downloads.size(), 1u);
    box.grid.calls.clear();

    box.views.showCategories(box.state.nextPageStart); // local pictures only

    // Categories and tags use local pictures, so after the cancel nothing new is queued or
    // downloaded.
    EXPECT_EQ(box.grid.calls.front(), QStringLiteral("cancel"));
    EXPECT_EQ(box.grid.downloads.size(), 1u);
    // The queue is emptied and held at -1, so no URL left from the games page is fetched.
    EXPECT_TRUE(box.state.pictures.held);
    EXPECT_EQ(box.state.pictures.position, -1);
    EXPECT_TRUE(box.state.pictures.urls.isEmpty());
}

TEST(PictureChain, AllPicturesCachedStartsNothing) {
    Box box(FixtureCatalog::Generated(3, 1, 1));
    // All three games have cached pictures: nothing is queued, no download starts and the queue
    // stays held, yet all three tiles show.
    for (int i = 1; i <= 3; ++i) {
        box.dir.write(QStringLiteral("Resources/img/g%1.jpg").arg(i), "cached");
    }
    box.views.showGames(box.state.nextPageStart, QString());
    EXPECT_TRUE(box.grid.downloads.empty());
    EXPECT_TRUE(box.state.pictures.held);
    EXPECT_EQ(box.grid.visibleIds(), idRange(1, 1, 3));
}

} // namespace

// ---- Listed games (search results, the player's lists) -----------------------------------------

struct ListedCase {
    const char* name;
    std::vector<qint32> listed;
    qint32 start;
    std::vector<qint32> ids;
    int captionCount;
    bool nextBatch;
};
TEMBRISK_NAMED_CASE(ListedCase)

class ListedGamesTest : public ::testing::TestWithParam<ListedCase> {};

TEST_P(ListedGamesTest, ShowsThePageInTheListsOrder) {
    const ListedCase& c = GetParam();
    Box box(FixtureCatalog::Generated(80, 4, 4));
    box.state.breadcrumb = QStringLiteral(">> 搜索：esyd");
    // The listed IDs come from the shared state, not from an argument.
    box.state.listedGames = c.listed;
    qint32 start = c.start;

    box.views.showListedGames(start);

    EXPECT_EQ(box.grid.visibleIds(), c.ids);
    EXPECT_EQ(box.grid.caption, QStringLiteral(">> 搜索：esyd > %1款").arg(c.captionCount));
    EXPECT_EQ(box.grid.nextBatch, c.nextBatch);
    EXPECT_EQ(box.grid.pickForMe, !c.ids.empty());
    // tileIndex ends on the last slot filled, -1 when nothing was found.
    EXPECT_EQ(box.state.tileIndex, int(c.ids.size()) - 1);
    expectFinished(box);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListedGamesTest,
    ::testing::Values(ListedCase{"newest_first_order_kept", {53, 7, 61}, 1, {53, 7, 61}, 3, false},
                      ListedCase{"first_of_two_pages", idRange(1, 2, 40), 1, idRange(1, 2, 32), 40, true},
                      ListedCase{"second_page", idRange(1, 2, 40), 33, idRange(65, 2, 8), 40, false},
                      ListedCase{"ids_no_longer_in_the_catalog_are_left_out", {5, 999, 3}, 1, {5, 3}, 3, false},
                      ListedCase{"nothing_found", {}, 1, {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });
