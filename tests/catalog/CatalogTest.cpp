/*
 * Tests the encrypted catalog reader. CatalogDatabase opens a file that FixtureCatalog builds,
 * RecordSet runs CatalogSchema's SQL texts over it and walks the rows with a cursor, and
 * GameRecord turns the current row into fields. The open cases check that only a real catalog with
 * the right key opens, and that a deferred open starts at startOpening or at first use. The query
 * fixture builds a 40-game catalog with a few rows edited, then checks counts, ids, exact SQL
 * text, list tables, query plans, null handling, the cursor and read-only access. Raw sqlite3
 * calls bypass the wrapper to build a keyed but incomplete file and to read query plans.
 */
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/GameRecord.h"
#include "catalog/RecordSet.h"
#include "support/FixtureCatalog.h"
#include "support/TempFolder.h"

#include <sqlcipher/sqlite3.h>

#include "support/NamedCase.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

namespace {

using namespace CatalogSchema;

// prepare fills the temporary folder before the open. opens is both the expected return value of
// open() and the expected isOpen() afterwards.
struct OpenCase {
    const char* name;
    std::function<void(TempFolder&)> prepare;
    QByteArray password;
    bool opens;
};
TEMBRISK_NAMED_CASE(OpenCase)

class CatalogOpenTest : public ::testing::TestWithParam<OpenCase> {};

// After a failed open, the error text must be non-empty and must not contain the password, and a
// RecordSet must refuse to run a query on the closed database.
TEST_P(CatalogOpenTest, OpensOnlyARealCatalogWithItsKey) {
    TempFolder dir;
    GetParam().prepare(dir);
    CatalogDatabase db;
    EXPECT_EQ(db.open(dir.File(QStringLiteral("c.ocx")), GetParam().password), GetParam().opens);
    EXPECT_EQ(db.isOpen(), GetParam().opens);
    if (!GetParam().opens) {
        EXPECT_FALSE(db.lastError().isEmpty());
        EXPECT_FALSE(db.lastError().contains(QString::fromUtf8(GetParam().password)));
        RecordSet rs;
        EXPECT_FALSE(rs.open(selectAllGames(), db));
    }
}

// A small valid catalog. Going by the counts CatalogQueryTest checks for Generated(40, 12, 40),
// this is five games, two categories and two tags.
void MakeGood(TempFolder& dir) {
    FixtureCatalog::Make(dir.File(QStringLiteral("c.ocx")), FixtureCatalog::Generated(5, 2, 2));
}

// A key differing only in its last character must fail, as must an absent file and 8192 repeated
// bytes. missing_tables is keyed with the same key the right_password case opens with, so that
// case fails only because its tables are incomplete.
INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogOpenTest,
    ::testing::Values(OpenCase{"right_password", MakeGood, "PullUp524", true},
                      OpenCase{"wrong_password", MakeGood, "PullUp525", false},
                      OpenCase{"missing_file", [](TempFolder&) {}, "PullUp524", false},
                      OpenCase{
                          "corrupt_file",
                          [](TempFolder& d) { d.write(QStringLiteral("c.ocx"), QByteArray(8192, '\x5a')); },
                          "PullUp524", false},
                      OpenCase{"missing_tables",
                               [](TempFolder& d) {
                                   sqlite3* db = nullptr;
                                   sqlite3_open(d.File(QStringLiteral("c.ocx")).toUtf8().constData(), &db);
                                   // The length argument is the key's byte count. Keying before
                                   // the create means the file is encrypted with the same key the
                                   // open is given.
                                   sqlite3_key(db, "PullUp524", 9);
                                   sqlite3_exec(db, "create table GameTable (ID integer)", nullptr, nullptr,
                                                nullptr);
                                   sqlite3_close(db);
                               },
                               "PullUp524", false}),
    [](const auto& info) { return std::string(info.param.name); });

// The open waits for its start, or for the first use when that comes before it; the start says
// when it has ended.
TEST(CatalogOpenLater, StartsAtStartOpeningOrAtTheFirstUse) {
    TempFolder dir;
    MakeGood(dir);
    const QString file = dir.File(QStringLiteral("c.ocx"));
    // Both orders run on a fresh CatalogDatabase. chosen records when the file-name callback ran,
    // and ended records when the end callback ran; atomics keep the reads here well defined even
    // if a callback runs on another thread.
    for (const bool usedFirst : {false, true}) {
        std::atomic<bool> chosen{false};
        std::atomic<bool> ended{false};
        CatalogDatabase db;
        db.openLater(
            [&chosen, file] {
                chosen = true;
                return file;
            },
            FixtureCatalog::kPassword);
        // openLater by itself must not ask for the file name.
        EXPECT_FALSE(chosen);
        if (usedFirst) {
            // With usedFirst, the first isOpen() must open the catalog on the spot, calling the
            // file-name callback.
            EXPECT_TRUE(db.isOpen());
            EXPECT_TRUE(chosen);
        }
        db.startOpening([&ended] { ended = true; });
        EXPECT_TRUE(db.isOpen()) << "used first: " << usedFirst;
        // The end callback must have run by the time startOpening returns, even when the catalog
        // was already opened by an earlier use.
        EXPECT_TRUE(ended) << "used first: " << usedFirst;
    }
}

// Games are 1-based, so games[0] is game 1. Going by the counts checked below, game n is in
// category ((n − 1) mod 12) + 1, so game 14 is in category 2.
class CatalogQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogContents c = FixtureCatalog::Generated(40, 12, 40);
        c.games[0].tags = QStringLiteral("/1/12/");
        c.games[1].tags = QStringLiteral("/13/");
        // Game 3's optional texts become null while its size text becomes empty but not null;
        // GameRecordKeepsNullApartFromEmpty relies on that difference.
        c.games[2].introduction.reset();
        c.games[2].instructions.reset();
        c.games[2].gameAddress.reset();
        c.games[2].sizeText = QString();
        c.games[2].description.reset();
        // Only slash-enclosed whole numbers match LIKE '%/n/%'. Here "/10/" (inside "9/10/4") and
        // "/4/" match, while the leading "7/", "/07/", "+8/" and " 9/" match no tag.
        c.games[3].tags = QStringLiteral("7/07/+8/ 9/10/4//4/");
        // GameCount must count "07" exactly as categoryFilter's comparison does, whichever way
        // that comparison treats the leading zero.
        c.games[4].category = QStringLiteral("07");
        ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("c.ocx")), c));
        ASSERT_TRUE(db.open(dir.File(QStringLiteral("c.ocx")), FixtureCatalog::kPassword));
    }

    // Collects column 0 of every row, from the first row to eof. A failed open adds a non-fatal
    // failure carrying the RecordSet's error text.
    std::vector<qint64> Ids(const QString& sql) {
        std::vector<qint64> ids;
        EXPECT_TRUE(rs.open(sql, db)) << rs.lastError().toStdString();
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            ids.push_back(rs.field(0).toLongLong());
        }
        return ids;
    }

    // Reads column 0 of the first row only, so it is meant for queries that return a single count.
    qint64 Count(const QString& sql) {
        EXPECT_TRUE(rs.open(sql, db)) << rs.lastError().toStdString();
        return rs.field(0).toLongLong();
    }

    TempFolder dir;
    CatalogDatabase db;
    RecordSet rs;
};

TEST_F(CatalogQueryTest, EverySqlTextRunsUnchanged) {
    EXPECT_EQ(Count(countGames()), 40);
    // Ids 33 to 64 over a catalog of 40 games leave 33 to 40, which is 8 games.
    EXPECT_EQ(Count(countGamesWhere(idRangeFilter(33, 64))), 8);
    EXPECT_EQ(Ids(selectGamesWhere(idRangeFilter(1, 3))), (std::vector<qint64>{1, 2, 3}));
    // Category 2 holds games 2, 14, 26 and 38, one every 12; category 12 holds games 12, 24 and
    // 36, so its count is 3.
    EXPECT_EQ(Ids(selectGamesWhere(categoryFilter(2))), (std::vector<qint64>{2, 14, 26, 38}));
    EXPECT_EQ(Count(countGamesWhere(categoryFilter(12))), 3);
    EXPECT_EQ(Ids(selectRandomGame(7)), (std::vector<qint64>{7}));
    EXPECT_EQ(Ids(selectGame(9)), (std::vector<qint64>{9}));
    EXPECT_EQ(Count(countCategories()), 12);
    EXPECT_EQ(Ids(selectCategories()).size(), 12u);
    EXPECT_EQ(Ids(selectCategory(QStringLiteral("3"))), (std::vector<qint64>{3}));
    EXPECT_EQ(Count(countTags()), 40);
    EXPECT_EQ(Ids(selectTagRange(1, 22)).size(), 22u);
    EXPECT_EQ(Ids(selectTag(17)), (std::vector<qint64>{17}));
    EXPECT_EQ(Ids(selectAllGames()).size(), 40u);
}

TEST_F(CatalogQueryTest, SqlTextsAreByteForByte) {
    // The comparison is exact: the double space after "where", the missing spaces around the
    // bounds and the trailing space in countGames are all part of the expected text.
    EXPECT_EQ(selectTagRange(1, 22), QStringLiteral("select * from GameLabel where  ID >=1 and ID <=22"));
    EXPECT_EQ(categoryFilter(3), QStringLiteral("分类=\"3\""));
    EXPECT_EQ(tagFilter(3), QStringLiteral("游戏标签 LIKE '%/3/%'"));
    EXPECT_EQ(countGames(), QStringLiteral("select count(*) from GameTable "));
}

TEST_F(CatalogQueryTest, TagFilterMatchesWholeNumbersOnly) {
    // Game 1 is /1/12/, game 2 is /13/; generated tags put /1/ on game 1 only among the first 40.
    EXPECT_EQ(Ids(selectGamesWhere(tagFilter(1))), (std::vector<qint64>{1}));
    // Tag 12 finds game 1 through "/1/12/" and game 12 through its own tag. Tag 2 finds nothing
    // because game 2's tags were replaced with "/13/", and "/1/" is not inside "/12/" or "/13/".
    EXPECT_EQ(Ids(selectGamesWhere(tagFilter(12))), (std::vector<qint64>{1, 12}));
    EXPECT_EQ(Ids(selectGamesWhere(tagFilter(2))), std::vector<qint64>{});
    EXPECT_EQ(Ids(selectGamesWhere(tagFilter(13))), (std::vector<qint64>{2, 13}));
}

// GameCount and GameTag hold what the filters over GameTable find, for tags written in every way
// the filter's LIKE does or does not match, and for a category written with a leading zero.
TEST_F(CatalogQueryTest, ListTablesAgreeWithTheFilters) {
    // Categories 0 and 13 and tags 0 and 41 lie outside the generated ranges, so they check empty
    // lists. A page takes an offset and then a count: (category, 1, 2) must return the second and
    // third ids.
    ASSERT_TRUE(db.hasListTables());
    EXPECT_EQ(Count(selectListCount(kCountAll, 0)), Count(countGames()));
    for (qint64 category = 0; category <= 13; ++category) {
        EXPECT_EQ(Count(selectListCount(kCountCategory, category)),
                  Count(countGamesWhere(categoryFilter(category))))
            << category;
        const std::vector<qint64> all = Ids(selectCategoryPage(category, 0, 100));
        EXPECT_TRUE(std::is_sorted(all.begin(), all.end())) << category;
        EXPECT_EQ(qint64(all.size()), Count(countGamesWhere(categoryFilter(category)))) << category;
        if (all.size() > 2) {
            EXPECT_EQ(Ids(selectCategoryPage(category, 1, 2)),
                      std::vector<qint64>(all.begin() + 1, all.begin() + 3));
        }
    }
    for (qint64 tag = 0; tag <= 41; ++tag) {
        std::vector<qint64> matched = Ids(selectGamesWhere(tagFilter(tag)));
        // The LIKE scan's order is not asserted, so its ids are sorted before comparing; a tag
        // page must come back in id order.
        std::sort(matched.begin(), matched.end());
        EXPECT_EQ(Ids(selectTagPage(tag, 0, 100)), matched) << tag;
        EXPECT_EQ(Count(selectListCount(kCountTag, tag)), qint64(matched.size())) << tag;
        if (matched.size() > 1) {
            EXPECT_EQ(Ids(selectTagPage(tag, 1, 1)), std::vector<qint64>{matched[1]}) << tag;
        }
    }
}

// Category and tag lists read their own games through the catalog's indexes, in ID order like a
// scan, and count them without the table, whatever the catalog's size.
TEST_F(CatalogQueryTest, GameListsUseTheCatalogIndexes) {
    // Prepends "explain query plan" and joins column 3 of every plan row with ';'. A failed
    // prepare leaves stmt null, so the result is empty and the HasSubstr check fails;
    // sqlite3_finalize accepts null.
    const auto plan = [this](const QString& sql) {
        QString steps;
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = ("explain query plan " + sql).toUtf8();
        EXPECT_EQ(sqlite3_prepare_v2(db.handle(), text.constData(), -1, &stmt, nullptr), SQLITE_OK);
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW) {
            steps += QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 3))) + ';';
        }
        sqlite3_finalize(stmt);
        return steps.toStdString();
    };
    // SQLite's wording of a plan changes between versions; the index it names does not.
    using ::testing::HasSubstr;
    // The table is keyed by ID; a category is a run of its small index.
    EXPECT_THAT(plan(selectGamesWhere(categoryFilter(2))),
                HasSubstr("USING INDEX GameTable_narrow (分类=?)"));
    // A covering index means the count is answered without reading rows of GameTable.
    EXPECT_THAT(plan(countGamesWhere(categoryFilter(2))),
                HasSubstr("USING COVERING INDEX GameTable_narrow (分类=?)"));
    EXPECT_THAT(plan(selectGamesWhere(idRangeFilter(3, 34))),
                HasSubstr("USING INTEGER PRIMARY KEY (rowid>? AND rowid<?)"));
    EXPECT_THAT(plan(selectGame(9)), HasSubstr("USING INTEGER PRIMARY KEY (rowid=?)"));
    EXPECT_THAT(plan(countGames()), HasSubstr("USING COVERING INDEX GameTable_"));
    // A page of a category or a tag reads its own games only, whichever page it is; no page counts.
    EXPECT_THAT(plan(selectCategoryPage(2, 3, 32)),
                HasSubstr("USING COVERING INDEX GameTable_narrow (分类=?)"));
    // The same page query must show both index uses: after the offset, rows are reached by seeking
    // past a rowid within the category rather than by reading the skipped rows.
    EXPECT_THAT(plan(selectCategoryPage(2, 3, 32)),
                HasSubstr("USING INDEX GameTable_narrow (分类=? AND rowid>?)"));
    // A tag page looks up GameTag by Tag and then fetches each game by its rowid.
    EXPECT_THAT(plan(selectTagPage(13, 3, 32)), HasSubstr("GameTag USING PRIMARY KEY (Tag=?)"));
    EXPECT_THAT(plan(selectTagPage(13, 3, 32)), HasSubstr("GameTable USING INTEGER PRIMARY KEY (rowid=?)"));
    // A list count is one keyed lookup on Kind and ID.
    EXPECT_THAT(plan(selectListCount(kCountTag, 13)), HasSubstr("USING PRIMARY KEY (Kind=? AND ID=?)"));
    // A tag no game or label names has no index and is still answered.
    EXPECT_EQ(Ids(selectGamesWhere(tagFilter(999))), std::vector<qint64>{});
}

TEST_F(CatalogQueryTest, GameRecordKeepsNullApartFromEmpty) {
    ASSERT_TRUE(rs.open(selectGame(3), db));
    // Game 3's introduction is null, while its size column holds an empty, non-null text. An
    // unknown column name gives an invalid QVariant, which is distinct from null.
    EXPECT_TRUE(rs.field(kGameIntroduction).isNull());
    EXPECT_FALSE(rs.field(kGameSizeColumn).isNull());
    EXPECT_EQ(rs.field(QStringLiteral("软件大小")).toString(), QString());
    EXPECT_FALSE(rs.field(QStringLiteral("no such column")).isValid());
    const GameRecord g = GameRecord::fromCurrentRow(rs);
    EXPECT_EQ(g.id, 3);
    EXPECT_EQ(g.name, QStringLiteral("游戏3"));
    EXPECT_EQ(g.category, QStringLiteral("3"));
    // The null introduction and null instructions read back as "暂无", but the null gameAddress
    // reads back as an empty string.
    EXPECT_EQ(g.introduction, QStringLiteral("暂无"));
    EXPECT_EQ(g.instructions, QStringLiteral("暂无"));
    EXPECT_EQ(g.gameAddress, QString());
    EXPECT_EQ(g.tags, QStringLiteral("/3/"));
}

TEST_F(CatalogQueryTest, RecordSetCursor) {
    ASSERT_TRUE(rs.open(selectGamesWhere(idRangeFilter(1, 5)), db));
    // open() leaves the cursor on the first row, and recordCount() does not move it.
    EXPECT_EQ(rs.field(0).toInt(), 1);
    rs.moveNext();
    EXPECT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.field(0).toInt(), 2) << "counting keeps the cursor where it was";
    for (int i = 0; i < 10; ++i) {
        rs.moveNext();
    }
    // Moving past the end repeatedly stays at eof, and field() is then invalid. moveFirst rewinds,
    // and the lowercase "id" still finds the first column's value.
    EXPECT_TRUE(rs.eof());
    EXPECT_FALSE(rs.field(0).isValid());
    rs.moveFirst();
    EXPECT_EQ(rs.field(QStringLiteral("id")).toInt(), 1);
    ASSERT_TRUE(rs.open(selectGamesWhere(idRangeFilter(100, 200)), db));
    // An empty result is at eof straight away and has a count of 0.
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(rs.recordCount(), 0);
    EXPECT_FALSE(rs.open(QStringLiteral("select * from NoSuchTable"), db));
    EXPECT_FALSE(rs.lastError().isEmpty());
}

TEST_F(CatalogQueryTest, CatalogIsReadOnly) {
    char* err = nullptr;
    // Any write through the handle must fail. sqlite3_exec allocates the error text, and
    // sqlite3_free releases it (null is fine).
    EXPECT_NE(sqlite3_exec(db.handle(), "delete from GameTable", nullptr, nullptr, &err), SQLITE_OK);
    sqlite3_free(err);
}

} // namespace
