/*
 * Checks the pages PageBuilder returns for fixture catalogs, without any grid. Each test builds a
 * Box, a temporary program folder with a generated catalog opened in it, and asks the builder for
 * a page. The page can hold games, categories and tags, a player's list, random picks or the
 * featured set. The test compares the Page's entries, caption, outcome and paging fields with the
 * case's expected values. Start and nextFirstId count 1-based positions in the filtered list, 32
 * to a page, so a walk follows nextFirstId until hasNext turns false.
 */
#include "catalog/PageBuilder.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/FeaturedGames.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>

namespace {

using Kind = PageEntry::Kind;
using Outcome = Page::Outcome;

// Returns count IDs starting at first, step apart; for example, idRange(65, 2, 3) gives 65, 67,
// 69, and a step of 0 repeats first, as the random cases use for 32 copies of one game.
std::vector<qint32> idRange(qint32 first, qint32 step, int count) {
    std::vector<qint32> ids;
    for (int i = 0; i < count; ++i) {
        ids.push_back(first + i * step);
    }
    return ids;
}

// Reduces a page to its entry IDs in slot order, so a whole page compares with one EXPECT_EQ
// against a case's list.
std::vector<qint32> idsOf(const Page& page) {
    std::vector<qint32> ids;
    for (const PageEntry& e : page.entries) {
        ids.push_back(e.id);
    }
    return ids;
}

// A program folder with a catalog and a page builder over it.
struct Box {
    // Declared first because members are initialised in declaration order: appPath and the builder
    // below both depend on the folder existing.
    TempFolder dir;
    CatalogDatabase catalog;
    QString appPath = dir.path() + QLatin1Char('/');
    // Built from the catalog and appPath declared above it; the third argument is the base that
    // featured entries' links begin with, as the featured test checks.
    PageBuilder pages{catalog, appPath, QStringLiteral("http://127.0.0.1:18090/cards/")};

    // openWith lets a case open the file with a key other than the one it was made with; open's
    // result is not checked here, so a failed open simply leaves the catalog closed for
    // ClosedCatalogTest.
    explicit Box(const CatalogContents& contents, const QByteArray& openWith = FixtureCatalog::kPassword) {
        const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
        FixtureCatalog::Make(file, contents);
        catalog.open(file, openWith);
    }
};

// ---- One page of games ----------------------------------------------------------------------

struct GamesPageCase {
    const char* name;
    int games, categories, tags;
    const char* filter;
    // A 1-based position in the filtered list, not a game ID: in category 1 of 2, start 33 names
    // the 33rd game, ID 1 + 32 * 2 = 65.
    qint32 start;
    std::vector<qint32> ids;
    // Size of the whole filtered list, not of this page.
    int captionCount;
    bool nextBatch;
    // Expected nextFirstId, which is start + 32 whenever games are shown, even on a short last
    // page; it is not checked for an empty page.
    qint32 nextPageStart;
};
TEMBRISK_NAMED_CASE(GamesPageCase)

class GamesPageTest : public ::testing::TestWithParam<GamesPageCase> {};

// all_last_page_exactly_full has 64 games from start 33, so the page holds a full 32 yet ends on
// the last game and hasNext is false. tag_later_page takes tag 7 of 10 over 400 games: 7, 17, ...,
// 397, 40 games. Start 33 begins at 7 + 32 * 10 = 327 and leaves 8.
TEST_P(GamesPageTest, ShowsThePageItsStartNames) {
    const GamesPageCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, c.categories, c.tags));

    // The last argument is the breadcrumb; the caption is that text, " > ", then the list's count
    // with its unit.
    const Page page = box.pages.games(c.start, QString::fromUtf8(c.filter), QStringLiteral(">> 全部游戏"));

    EXPECT_EQ(idsOf(page), c.ids);
    // An empty list gives Empty; a start past the end of a list that has games gives BeyondEnd
    // instead, as the beyond-the-end test shows.
    EXPECT_EQ(page.outcome, c.ids.empty() ? Outcome::Empty : Outcome::Shown);
    EXPECT_EQ(page.caption, QStringLiteral(">> 全部游戏 > %1款").arg(c.captionCount));
    EXPECT_EQ(page.hasNext, c.nextBatch);
    // The pick-for-me tile is offered exactly when the page has games.
    EXPECT_EQ(page.pickForMe, !c.ids.empty());
    if (!c.ids.empty()) {
        EXPECT_EQ(page.nextFirstId, c.nextPageStart);
    }
    // Generated games carry a name, an .swf address and a remote picture made from their ID, and a
    // game entry's link is its address.
    for (size_t slot = 0; slot < page.entries.size(); ++slot) {
        const PageEntry& e = page.entries[slot];
        EXPECT_EQ(e.kind, Kind::Game);
        EXPECT_EQ(e.name, QStringLiteral("游戏%1").arg(c.ids[slot]));
        EXPECT_EQ(e.address, QStringLiteral("/game%1.swf").arg(c.ids[slot]));
        EXPECT_EQ(e.link(), e.address);
        EXPECT_EQ(e.picture, QStringLiteral("http://127.0.0.1:1/pictures/g%1.jpg").arg(c.ids[slot]));
    }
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
    // Each case lists its whole filtered list, so one walk checks paging from first page to last.
    const char* name;
    int games, categories, tags;
    const char* filter;
    std::vector<qint32> ids; // every game of the list, in order
};
TEMBRISK_NAMED_CASE(WalkCase)

class GamesWalkTest : public ::testing::TestWithParam<WalkCase> {};

// Follows hasNext and nextFirstId as the next-batch tile would. The 20-page cap keeps a hasNext
// that never clears from hanging the test. Comparing the joined pages with the full list catches
// gaps, repeats and reordering at once. For example, tag 5 of 5 over 330 games is 5, 10, ..., 330,
// 66 games in pages of 32, 32 and 2.
TEST_P(GamesWalkTest, NextBatchShowsEveryGameOnceThenHides) {
    const WalkCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, c.categories, c.tags));
    std::vector<qint32> seen;
    // An empty breadcrumb, since only entries and paging matter here.
    Page page = box.pages.games(1, QString::fromUtf8(c.filter), QString());
    for (int n = 0; n < 20; ++n) {
        const std::vector<qint32> ids = idsOf(page);
        // No page may hold more than 32 entries.
        ASSERT_LE(ids.size(), 32u);
        seen.insert(seen.end(), ids.begin(), ids.end());
        if (!page.hasNext) {
            break;
        }
        page = box.pages.games(page.nextFirstId, QString::fromUtf8(c.filter), QString());
    }
    EXPECT_EQ(seen, c.ids);
}

// A catalog made before GameCount and GameTag existed (a plain table in ID order) is paged by
// counting and filtering GameTable, with the same pages.
TEST_P(GamesWalkTest, CatalogWithoutListTablesShowsTheSamePages) {
    const WalkCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, c.categories, c.tags));
    const QString file = box.dir.File(QStringLiteral("Resources/Vellorin.ocx"));
    // The builder's connection is closed before the file is rewritten underneath it, and reopened
    // below with the same key.
    box.catalog.close();
    sqlite3* db = nullptr;
    // Opens the encrypted file directly; sqlite3_key must be applied before any statement can read
    // it.
    ASSERT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
    sqlite3_key(db, FixtureCatalog::kPassword.constData(), int(FixtureCatalog::kPassword.size()));
    // Drops both list tables and replaces GameTable with a plain copy sorted by ID, so paging has
    // only GameTable to count and filter.
    EXPECT_EQ(sqlite3_exec(db,
                           "drop table GameCount; drop table GameTag;"
                           "create table Plain as select * from GameTable order by ID;"
                           "drop table GameTable; alter table Plain rename to GameTable;",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(db);
    ASSERT_TRUE(box.catalog.open(file, FixtureCatalog::kPassword));
    // Confirms the builder will take the path without list tables.
    ASSERT_FALSE(box.catalog.hasListTables());

    std::vector<qint32> seen;
    for (qint32 start = 1;;) {
        const Page page = box.pages.games(start, QString::fromUtf8(c.filter), QString());
        // total is the size of the whole filtered list on every page, not the page's own size.
        EXPECT_EQ(page.total, qint64(c.ids.size()));
        const std::vector<qint32> ids = idsOf(page);
        seen.insert(seen.end(), ids.begin(), ids.end());
        // Also stops once more IDs are seen than the list holds, so a builder that keeps hasNext
        // set fails instead of looping.
        if (!page.hasNext || seen.size() > c.ids.size()) {
            break;
        }
        start = page.nextFirstId;
    }
    EXPECT_EQ(seen, c.ids);
}

// The category case is category 2 of 2 over 150 games, 2, 4, ..., 150, 75 games over three pages;
// all_games_two_full_pages must end after page two with no empty third page.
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
    std::vector<qint32> ids;
    // The count of the whole filtered list, shown in the caption.
    int count; // in the caption
};
TEMBRISK_NAMED_CASE(FilterCase)

class GameFilterTest : public ::testing::TestWithParam<FilterCase> {};

// Games 1 and 2 get hand-made tag lists so matching must respect the slashes: "/1/" has to match
// "/1/12/" but not "/12/", and "/12/" has to match inside "/1/12/" as well as on its own.
TEST_P(GameFilterTest, BuildsTheWhereClauseAndFindsOnlyItsGames) {
    const FilterCase& c = GetParam();
    // 40 games with 12 categories and 40 tags: category 3 holds 3, 15, 27, 39, and each game's
    // generated tag is its own ID before games 1 and 2 are changed.
    CatalogContents contents = FixtureCatalog::Generated(40, 12, 40);
    contents.games[0].tags = QStringLiteral("/1/12/");
    contents.games[1].tags = QStringLiteral("/12/");
    Box box(contents);

    const Page page = box.pages.games(c.start, QString::fromUtf8(c.filter), QStringLiteral(">> x"));

    EXPECT_EQ(idsOf(page), c.ids);
    EXPECT_EQ(page.caption, QStringLiteral(">> x > %1款").arg(c.count));
}

// Filters carrying quotes and SQL text, and a non-numeric category, must match nothing and count 0
// rather than widen the query. id_range pages the unfiltered list from game 33, leaving 8 of 40.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameFilterTest,
    ::testing::Values(FilterCase{"id_range", "", 33, idRange(33, 1, 8), 40},
                      FilterCase{"category", "3", 1, {3, 15, 27, 39}, 4},
                      FilterCase{"tag_not_its_longer_neighbour", "/1/", 1, {1}, 1},
                      FilterCase{"tag_in_the_middle_of_a_list", "/12/", 1, {1, 2, 12}, 3},
                      FilterCase{"quote_in_category_filter", "3\" or \"1\"=\"1", 1, {}, 0},
                      FilterCase{"quote_in_tag_filter", "/1/%' or '1'='1", 1, {}, 0},
                      FilterCase{"not_a_number", "abc", 1, {}, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Categories and tags -------------------------------------------------------------------------

struct CategoriesCase {
    const char* name;
    int categories, tags;
    // Counts slots across categories and tags together, advancing 32 per page.
    qint32 start;
    std::vector<qint32> categoryIds;
    std::vector<qint32> tagIds;
    bool nextBatch;
};
TEMBRISK_NAMED_CASE(CategoriesCase)

class CategoriesPageTest : public ::testing::TestWithParam<CategoriesCase> {};

// Each page takes up to ten categories not shown before and fills the rest of its 32 slots with
// tags. With 12 categories and 40 tags, start 33 follows 10 categories and 22 tags. It shows
// categories 11 and 12 and tags 23 to 40, 20 entries, and hasNext is false.
TEST_P(CategoriesPageTest, ShowsUpToTenNewCategoriesThenNewTags) {
    const CategoriesCase& c = GetParam();
    // Five games suffice, since these pages list categories and tags, not games.
    Box box(FixtureCatalog::Generated(5, c.categories, c.tags));

    const Page page = box.pages.categories(c.start, QStringLiteral(">> 全部分类"));

    std::vector<std::pair<Kind, qint32>> expected;
    for (qint32 id : c.categoryIds) {
        expected.push_back({Kind::Category, id});
    }
    for (qint32 id : c.tagIds) {
        expected.push_back({Kind::Tag, id});
    }
    std::vector<std::pair<Kind, qint32>> shown;
    for (const PageEntry& e : page.entries) {
        shown.push_back({e.kind, e.id});
    }
    EXPECT_EQ(shown, expected);
    // The count is categories plus tags, whichever page is shown.
    EXPECT_EQ(page.caption, QStringLiteral(">> 全部分类 > %1个分类").arg(c.categories + c.tags));
    EXPECT_EQ(page.hasNext, c.nextBatch);
    EXPECT_FALSE(page.pickForMe);
    // nextFirstId moves by a full 32 even on a short page.
    EXPECT_EQ(page.nextFirstId, c.start + 32);
}

// few_tags uses 25 categories and 5 tags: page one shows 10 categories and all 5 tags, then pages
// two and three show categories only, 10 and 5. exactly_one_full_page fits 10 + 22 = 32 entries on
// one page, so there is no next batch.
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
    bool playerLists = false; // "最近玩过", "我的收藏" and "已下载" lead the first page
};
TEMBRISK_NAMED_CASE(CategoriesWalkCase)

class CategoriesWalkTest : public ::testing::TestWithParam<CategoriesWalkCase> {};

// A multiset keeps duplicates, so an entry shown on two pages fails the comparison just as a
// missing one does.
TEST_P(CategoriesWalkTest, NextBatchShowsEveryCategoryAndTagOnce) {
    const CategoriesWalkCase& c = GetParam();
    Box box(FixtureCatalog::Generated(3, c.categories, c.tags));
    std::multiset<std::pair<Kind, qint32>> seen;
    // Set before the first page is built, since the player lists lead that page.
    box.pages.setPlayerListsShown(c.playerLists);
    Page page = box.pages.categories(1, QString());
    if (c.playerLists) {
        ASSERT_GE(page.entries.size(), 3u);
        EXPECT_EQ(page.entries[0].kind, Kind::Recent);
        EXPECT_EQ(page.entries[1].kind, Kind::Favourites);
        EXPECT_EQ(page.entries[2].kind, Kind::Downloaded);
    }
    for (int n = 0; n < 20; ++n) {
        // The player lists count toward the page size too.
        EXPECT_LE(page.entries.size(), size_t(PageBuilder::kPageSize));
        for (const PageEntry& e : page.entries) {
            seen.insert({e.kind, e.id});
        }
        if (!page.hasNext) {
            break;
        }
        page = box.pages.categories(page.nextFirstId, QString());
    }
    std::multiset<std::pair<Kind, qint32>> all;
    for (qint32 id = 1; id <= c.categories; ++id) {
        all.insert({Kind::Category, id});
    }
    for (qint32 id = 1; id <= c.tags; ++id) {
        all.insert({Kind::Tag, id});
    }
    if (c.playerLists) {
        // Player-list entries carry ID 0 and are expected once each.
        all.insert({Kind::Recent, 0});
        all.insert({Kind::Favourites, 0});
        all.insert({Kind::Downloaded, 0});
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

// Two categories then two tags fill slots 0 to 3. A category links to its own name and shows the
// folder image under appPath, while tag 2 shows its own relative picture path.
TEST(CategoriesView, TilesCarryNameAsLinkAndTheirOwnOrTheFolderPicture) {
    Box box(FixtureCatalog::Generated(3, 2, 2));
    const Page page = box.pages.categories(1, QString());
    ASSERT_EQ(page.entries.size(), 4u);
    const PageEntry& category = page.entries[0];
    EXPECT_EQ(category.name, QStringLiteral("分类1"));
    EXPECT_EQ(category.link(), QStringLiteral("分类1"));
    EXPECT_EQ(category.picture, box.appPath + QStringLiteral("Resources/Item/folder_o.png"));
    const PageEntry& tag = page.entries[3];
    EXPECT_EQ(tag.name, QStringLiteral("标签2"));
    EXPECT_EQ(tag.link(), QStringLiteral("标签2"));
    EXPECT_EQ(tag.picture, QStringLiteral("Item/tag2.png"));
}

struct ReleaseCase {
    const char* name;
    qint32 categoriesPage; // start of the categories page the tile is on
    // Index into that page's entries.
    size_t slot;
    const char* filter;
    std::vector<qint32> games;
};
TEMBRISK_NAMED_CASE(ReleaseCase)

class ReleasedTileTest : public ::testing::TestWithParam<ReleaseCase> {};

// 12 categories and 40 tags over 200 games: category c holds c, c + 12, ...; tag t holds t, t + 40, ...
TEST_P(ReleasedTileTest, OpensTheEntryTheTileShows) {
    // Slots 0 to 9 of the first page hold categories, so slot 12 is tag 3 with filter "/3/" and
    // games 3, 43, ..., 163. Slot 2 of the page at 33 follows categories 11 and 12 and 22 earlier
    // tags, giving tag 23.
    const ReleaseCase& c = GetParam();
    Box box(FixtureCatalog::Generated(200, 12, 40));
    const Page page = box.pages.categories(c.categoriesPage, QString());
    ASSERT_LT(c.slot, page.entries.size());
    const PageEntry entry = page.entries[c.slot];
    // A category's filter text is its bare number and a tag's is its number between slashes, the
    // two forms the games builder tells apart.
    EXPECT_EQ(entry.filterText(), QString::fromUtf8(c.filter));

    // Feeds the entry back through build as a filtered view, with the entry's name as breadcrumb.
    const Page games = box.pages.build(BrowseView::filtered(entry.filterText(), entry.name));

    EXPECT_EQ(idsOf(games), c.games);
    EXPECT_EQ(games.caption, QStringLiteral(">> %1 > %2款").arg(entry.name).arg(c.games.size()));
}

// Category 4 holds 4, 16, ..., 196, 17 games; category 12 holds 12, 24, ..., 192, 16 games.
INSTANTIATE_TEST_SUITE_P(Cases, ReleasedTileTest,
                         ::testing::Values(ReleaseCase{"first_page_category", 1, 3, "4", idRange(4, 12, 17)},
                                           ReleaseCase{"first_page_tag", 1, 12, "/3/", idRange(3, 40, 5)},
                                           ReleaseCase{"second_page_category", 33, 1, "12", idRange(12, 12, 16)},
                                           ReleaseCase{"second_page_tag", 33, 2, "/23/", idRange(23, 40, 5)}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Pages that show nothing new ----------------------------------------------------------------

TEST(GamesView, PageBeyondTheEndLeavesTheGridAsItWas) {
    // Runs unfiltered and for category 1, which with one category holds all 70 games, so both
    // lists end with a short page at 65.
    for (const char* filter : {"", "1"}) {
        SCOPED_TRACE(filter);
        Box box(FixtureCatalog::Generated(70, 1, 1));
        const Page last = box.pages.games(65, QString::fromUtf8(filter), QString());
        ASSERT_EQ(idsOf(last), idRange(65, 1, 6));
        EXPECT_FALSE(last.hasNext);

        // Start 97 lies past the 70th game.
        const Page beyond = box.pages.games(97, QString::fromUtf8(filter), QStringLiteral(">> x"));

        // BeyondEnd rather than Empty, because the list has games but none from this start; the
        // caption still counts all 70.
        EXPECT_EQ(beyond.outcome, Outcome::BeyondEnd);
        EXPECT_TRUE(beyond.entries.empty());
        EXPECT_EQ(beyond.caption, QStringLiteral(">> x > 70款"));
        EXPECT_FALSE(beyond.hasNext);
    }
}

// ---- A catalog that could not be opened ----------------------------------------------------------

struct ClosedCase {
    const char* name;
    // Each case calls a different builder entry point on the same closed catalog.
    std::function<Page(const PageBuilder&)> build;
    // Unit expected after the zero in the caption.
    const char* unit;
};
TEMBRISK_NAMED_CASE(ClosedCase)

class ClosedCatalogTest : public ::testing::TestWithParam<ClosedCase> {};

TEST_P(ClosedCatalogTest, ShowsAnEmptyGridCountingZero) {
    // The fixture is made with the real key but opened with another, so the catalog stays closed.
    Box box(FixtureCatalog::Generated(10, 2, 2), "wrong password");
    ASSERT_FALSE(box.catalog.isOpen());

    const Page page = GetParam().build(box.pages);

    EXPECT_EQ(page.outcome, Outcome::Empty);
    EXPECT_TRUE(page.entries.empty());
    // The caption keeps the breadcrumb and counts zero with the case's unit.
    EXPECT_EQ(page.caption, QStringLiteral(">> 全部游戏 > 0") + QString::fromUtf8(GetParam().unit));
    EXPECT_FALSE(page.hasNext);
    EXPECT_FALSE(page.pickForMe);
}

// The list case passes IDs 1 and 2, which the fixture has, so its zero count comes from the closed
// catalog, not from missing games.
INSTANTIATE_TEST_SUITE_P(
    Cases, ClosedCatalogTest,
    ::testing::Values(
        ClosedCase{"all_games", [](const PageBuilder& p) { return p.build(BrowseView::allGames(true)); }, "款"},
        ClosedCase{"category", [](const PageBuilder& p) { return p.games(1, QStringLiteral("2"), BrowseView::kAllGames); },
                   "款"},
        ClosedCase{"tag", [](const PageBuilder& p) { return p.games(1, QStringLiteral("/2/"), BrowseView::kAllGames); },
                   "款"},
        ClosedCase{"categories", [](const PageBuilder& p) { return p.categories(1, BrowseView::kAllGames); }, "个分类"},
        ClosedCase{"list", [](const PageBuilder& p) { return p.listedGames(1, {1, 2}, BrowseView::kAllGames); }, "款"},
        ClosedCase{"random", [](const PageBuilder& p) { return p.randomGames(BrowseView::kAllGames); }, "款"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Random games --------------------------------------------------------------------------------

struct RandomCase {
    const char* name;
    int games;
    // Replaces the random generator: it receives the bound the builder asks with and returns the
    // index to use.
    std::function<quint32(quint32)> source;
    std::vector<qint32> ids;
};
TEMBRISK_NAMED_CASE(RandomCase)

class RandomGamesTest : public ::testing::TestWithParam<RandomCase> {};

TEST_P(RandomGamesTest, PicksAmongAllGames) {
    const RandomCase& c = GetParam();
    Box box(FixtureCatalog::Generated(c.games, 2, 2));
    std::set<quint32> bounds;
    // Records every bound asked for; the expected set holds only the game count, so each draw
    // picks among all games.
    box.pages.setRandomSource([&](quint32 bound) {
        bounds.insert(bound);
        return c.source(bound);
    });

    const Page page = box.pages.randomGames(QString());

    // A source returning 0 fills all 32 slots with game 1 and one returning bound - 1 with the
    // last game, so draws map onto the catalog's games and may repeat.
    EXPECT_EQ(idsOf(page), c.ids);
    EXPECT_EQ(bounds, std::set<quint32>{quint32(c.games)});
    EXPECT_TRUE(page.pickForMe);
    // The random page shows both the next-batch and the pick-for-me tiles.
    EXPECT_TRUE(page.hasNext);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RandomGamesTest,
    ::testing::Values(RandomCase{"lowest_is_the_first_game", 40, [](quint32) { return 0u; }, idRange(1, 0, 32)},
                      RandomCase{"highest_is_the_last_game", 40, [](quint32 b) { return b - 1; },
                                 idRange(40, 0, 32)},
                      RandomCase{"one_game", 1, [](quint32 b) { return b - 1; }, idRange(1, 0, 32)}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Featured games ------------------------------------------------------------------------------

TEST(FeaturedView, HoldsTheEightCardGamesInTheirLargeLayout) {
    Box box(FixtureCatalog::Generated(70, 2, 2));

    // The home view takes its entries from FeaturedGames in their order, not from the catalog's
    // games.
    const Page page = box.pages.build(BrowseView::home());

    ASSERT_EQ(page.entries.size(), 8u);
    for (size_t slot = 0; slot < 8; ++slot) {
        const FeaturedGames::Entry& e = FeaturedGames::entries()[slot];
        const PageEntry& entry = page.entries[slot];
        EXPECT_EQ(entry.kind, Kind::Featured);
        EXPECT_EQ(entry.name, e.name);
        // Links join the card-site base given to the builder with each entry's sitePath; pictures
        // come from Resources/app/ under appPath.
        EXPECT_EQ(entry.link(), QStringLiteral("http://127.0.0.1:18090/cards/") + e.sitePath);
        EXPECT_EQ(entry.picture, box.appPath + QStringLiteral("Resources/app/") + e.pictureFile);
        // Featured entries carry ID -1 rather than a catalog game ID.
        EXPECT_EQ(entry.id, -1);
    }
    EXPECT_EQ(page.outcome, Outcome::Shown);
    // homeLayout selects the large layout, with no caption and no paging tiles.
    EXPECT_TRUE(page.homeLayout);
    EXPECT_FALSE(page.caption.has_value()) << "the home view has no breadcrumb row";
    EXPECT_FALSE(page.hasNext);
    EXPECT_FALSE(page.pickForMe);
}

} // namespace

// ---- Listed games (search results, the player's lists) -----------------------------------------

struct ListedCase {
    const char* name;
    std::vector<qint32> listed;
    // A 1-based position in the list: start 33 of the 40 IDs 1, 3, ..., 79 is the 33rd, 65,
    // followed by 7 more.
    qint32 start;
    std::vector<qint32> ids;
    // The list's full length with missing IDs included: {5, 999, 3} counts 3 while showing 5 and
    // 3.
    int captionCount;
    bool nextBatch;
};
TEMBRISK_NAMED_CASE(ListedCase)

class ListedGamesTest : public ::testing::TestWithParam<ListedCase> {};

TEST_P(ListedGamesTest, ShowsThePageInTheListsOrder) {
    const ListedCase& c = GetParam();
    Box box(FixtureCatalog::Generated(80, 4, 4));
    // The search view keeps the list's own order, not ID order, and firstId is set afterwards to
    // page within it.
    BrowseView view = BrowseView::search(QStringLiteral("esyd"), c.listed, false);
    view.firstId = c.start;

    const Page page = box.pages.build(view);

    EXPECT_EQ(idsOf(page), c.ids);
    EXPECT_EQ(page.caption, QStringLiteral(">> 搜索：esyd > %1款").arg(c.captionCount));
    EXPECT_EQ(page.hasNext, c.nextBatch);
    EXPECT_EQ(page.pickForMe, !c.ids.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ListedGamesTest,
    ::testing::Values(ListedCase{"newest_first_order_kept", {53, 7, 61}, 1, {53, 7, 61}, 3, false},
                      ListedCase{"first_of_two_pages", idRange(1, 2, 40), 1, idRange(1, 2, 32), 40, true},
                      ListedCase{"second_page", idRange(1, 2, 40), 33, idRange(65, 2, 8), 40, false},
                      ListedCase{"ids_no_longer_in_the_catalog_are_left_out", {5, 999, 3}, 1, {5, 3}, 3, false},
                      ListedCase{"nothing_found", {}, 1, {}, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

// Favourites and recently played games a newer catalog no longer has are neither shown nor counted.
TEST(ListedGames, ExistingGamesDropsWhatTheCatalogNoLongerHas) {
    Box box(FixtureCatalog::Generated(10, 2, 2));
    // Keeps, in order, only IDs the 10-game catalog has, dropping 999, 11, 0 and -4.
    const std::vector<qint32> kept = box.pages.existingGames({7, 999, 3, 11, 0, -4});
    EXPECT_EQ(kept, (std::vector<qint32>{7, 3}));
    // The filtered list makes the caption count 2, unlike the search cases, whose count includes
    // IDs the catalog lacks.
    const Page page = box.pages.build(BrowseView::playerList(BrowseView::List::Favourites, QStringLiteral("我的收藏"), kept));
    EXPECT_EQ(page.caption, QStringLiteral(">> 我的收藏 > 2款"));
    EXPECT_EQ(idsOf(page), kept);
}
