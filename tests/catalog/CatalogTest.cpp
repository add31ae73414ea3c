#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/GameRecord.h"
#include "catalog/RecordSet.h"
#include "support/FixtureCatalog.h"
#include "support/TempFolder.h"

#include <sqlcipher/sqlite3.h>

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

using namespace CatalogSchema;

struct OpenCase {
    const char* name;
    std::function<void(TempFolder&)> prepare;
    QByteArray password;
    bool opens;
};
TEMBRISK_NAMED_CASE(OpenCase)


class CatalogOpenTest : public ::testing::TestWithParam<OpenCase> {};

TEST_P(CatalogOpenTest, OpensOnlyARealCatalogWithItsKey) {
    TempFolder dir;
    GetParam().prepare(dir);
    CatalogDatabase db;
    EXPECT_EQ(db.Open(dir.File(QStringLiteral("c.ocx")), GetParam().password), GetParam().opens);
    EXPECT_EQ(db.IsOpen(), GetParam().opens);
    if (!GetParam().opens) {
        EXPECT_FALSE(db.LastError().isEmpty());
        EXPECT_FALSE(db.LastError().contains(QString::fromUtf8(GetParam().password)));
        RecordSet rs;
        EXPECT_FALSE(rs.Open(SelectAllGames(), db));
    }
}

void MakeGood(TempFolder& dir) {
    FixtureCatalog::Make(dir.File(QStringLiteral("c.ocx")), FixtureCatalog::Generated(5, 2, 2));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CatalogOpenTest,
    ::testing::Values(OpenCase{"right_password", MakeGood, "PullUp524", true},
                      OpenCase{"wrong_password", MakeGood, "PullUp525", false},
                      OpenCase{"missing_file", [](TempFolder&) {}, "PullUp524", false},
                      OpenCase{"corrupt_file",
                               [](TempFolder& d) { d.Write(QStringLiteral("c.ocx"), QByteArray(8192, '\x5a')); },
                               "PullUp524", false},
                      OpenCase{"missing_tables",
                               [](TempFolder& d) {
                                   sqlite3* db = nullptr;
                                   sqlite3_open(d.File(QStringLiteral("c.ocx")).toUtf8().constData(), &db);
                                   sqlite3_key(db, "PullUp524", 9);
                                   sqlite3_exec(db, "create table GameTable (ID integer)", nullptr, nullptr, nullptr);
                                   sqlite3_close(db);
                               },
                               "PullUp524", false}),
    [](const auto& info) { return std::string(info.param.name); });

class CatalogQueryTest : public ::testing::Test {
protected:
    void SetUp() override {
        CatalogContents c = FixtureCatalog::Generated(40, 12, 40);
        c.games[0].tags = QStringLiteral("/1/12/");
        c.games[1].tags = QStringLiteral("/13/");
        c.games[2].introduction.reset();
        c.games[2].instructions.reset();
        c.games[2].gameAddress.reset();
        c.games[2].sizeText = QString();
        c.games[2].description.reset();
        ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("c.ocx")), c));
        ASSERT_TRUE(db.Open(dir.File(QStringLiteral("c.ocx")), FixtureCatalog::kPassword));
    }

    std::vector<qint64> Ids(const QString& sql) {
        std::vector<qint64> ids;
        EXPECT_TRUE(rs.Open(sql, db)) << rs.LastError().toStdString();
        for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
            ids.push_back(rs.Field(0).toLongLong());
        }
        return ids;
    }

    qint64 Count(const QString& sql) {
        EXPECT_TRUE(rs.Open(sql, db)) << rs.LastError().toStdString();
        return rs.Field(0).toLongLong();
    }

    TempFolder dir;
    CatalogDatabase db;
    RecordSet rs;
};

TEST_F(CatalogQueryTest, EverySqlTextRunsUnchanged) {
    EXPECT_EQ(Count(CountGames()), 40);
    EXPECT_EQ(Count(CountGamesWhere(IdRangeFilter(33, 64))), 8);
    EXPECT_EQ(Ids(SelectGamesWhere(IdRangeFilter(1, 3))), (std::vector<qint64>{1, 2, 3}));
    EXPECT_EQ(Ids(SelectGamesWhere(CategoryFilter(2))), (std::vector<qint64>{2, 14, 26, 38}));
    EXPECT_EQ(Count(CountGamesWhere(CategoryFilter(12))), 3);
    EXPECT_EQ(Ids(SelectRandomGame(7)), (std::vector<qint64>{7}));
    EXPECT_EQ(Ids(SelectGame(9)), (std::vector<qint64>{9}));
    EXPECT_EQ(Count(CountCategories()), 12);
    EXPECT_EQ(Ids(SelectCategories()).size(), 12u);
    EXPECT_EQ(Ids(SelectCategory(QStringLiteral("3"))), (std::vector<qint64>{3}));
    EXPECT_EQ(Count(CountTags()), 40);
    EXPECT_EQ(Ids(SelectTagRange(1, 22)).size(), 22u);
    EXPECT_EQ(Ids(SelectTag(17)), (std::vector<qint64>{17}));
    EXPECT_EQ(Ids(SelectAllGames()).size(), 40u);
}

TEST_F(CatalogQueryTest, SqlTextsAreByteForByte) {
    EXPECT_EQ(SelectTagRange(1, 22), QStringLiteral("select * from GameLabel where  ID >=1 and ID <=22"));
    EXPECT_EQ(CategoryFilter(3), QStringLiteral("分类=\"3\""));
    EXPECT_EQ(TagFilter(3), QStringLiteral("游戏标签 LIKE '%/3/%'"));
    EXPECT_EQ(CountGames(), QStringLiteral("select count(*) from GameTable "));
}

TEST_F(CatalogQueryTest, TagFilterMatchesWholeNumbersOnly) {
    // Game 1 is /1/12/, game 2 is /13/; generated tags put /1/ on game 1 only among the first 40.
    EXPECT_EQ(Ids(SelectGamesWhere(TagFilter(1))), (std::vector<qint64>{1}));
    EXPECT_EQ(Ids(SelectGamesWhere(TagFilter(12))), (std::vector<qint64>{1, 12}));
    EXPECT_EQ(Ids(SelectGamesWhere(TagFilter(2))), std::vector<qint64>{});
    EXPECT_EQ(Ids(SelectGamesWhere(TagFilter(13))), (std::vector<qint64>{2, 13}));
}

TEST_F(CatalogQueryTest, GameRecordKeepsNullApartFromEmpty) {
    ASSERT_TRUE(rs.Open(SelectGame(3), db));
    EXPECT_TRUE(rs.Field(kGameIntroduction).isNull());
    EXPECT_FALSE(rs.Field(kGameSizeColumn).isNull());
    EXPECT_EQ(rs.Field(QStringLiteral("软件大小")).toString(), QString());
    EXPECT_FALSE(rs.Field(QStringLiteral("no such column")).isValid());
    const GameRecord g = GameRecord::FromCurrentRow(rs);
    EXPECT_EQ(g.ID, 3);
    EXPECT_EQ(g.Name, QStringLiteral("游戏3"));
    EXPECT_EQ(g.Category, QStringLiteral("3"));
    EXPECT_EQ(g.Introduction, QStringLiteral("暂无"));
    EXPECT_EQ(g.Instructions, QStringLiteral("暂无"));
    EXPECT_EQ(g.GameAddress, QString());
    EXPECT_EQ(g.Tags, QStringLiteral("/3/"));
}

TEST_F(CatalogQueryTest, RecordSetCursor) {
    ASSERT_TRUE(rs.Open(SelectGamesWhere(IdRangeFilter(1, 5)), db));
    EXPECT_EQ(rs.Field(0).toInt(), 1);
    rs.MoveNext();
    EXPECT_EQ(rs.RecordCount(), 5);
    EXPECT_EQ(rs.Field(0).toInt(), 2) << "counting keeps the cursor where it was";
    for (int i = 0; i < 10; ++i) {
        rs.MoveNext();
    }
    EXPECT_TRUE(rs.Eof());
    EXPECT_FALSE(rs.Field(0).isValid());
    rs.MoveFirst();
    EXPECT_EQ(rs.Field(QStringLiteral("id")).toInt(), 1);
    ASSERT_TRUE(rs.Open(SelectGamesWhere(IdRangeFilter(100, 200)), db));
    EXPECT_TRUE(rs.Eof());
    EXPECT_EQ(rs.RecordCount(), 0);
    EXPECT_FALSE(rs.Open(QStringLiteral("select * from NoSuchTable"), db));
    EXPECT_FALSE(rs.LastError().isEmpty());
}

TEST_F(CatalogQueryTest, CatalogIsReadOnly) {
    char* err = nullptr;
    EXPECT_NE(sqlite3_exec(db.Handle(), "delete from GameTable", nullptr, nullptr, &err), SQLITE_OK);
    sqlite3_free(err);
}

} // namespace
