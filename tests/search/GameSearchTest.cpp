/*
 * Tests game search. A small catalog is built from a fixed list of games and a tiny pinyin
 * dictionary, and SearchKeys derives its search rows. FixtureCatalog writes the catalog in several
 * forms: with the search table, without it, with the row table only, and with a cut-short index.
 * GameSearch is loaded from each form, and each query is checked against the game ids it should
 * find. Other tests check the derived keys, a failing load on a closed catalog, and the installed
 * dictionary.
 */
#include "search/GameSearch.h"

#include "catalog/CatalogDatabase.h"
#include "search/keys/PinyinDictionary.h"
#include "search/keys/SearchKeys.h"
#include "search/keys/SimplifiedChinese.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

namespace {

// The few characters the games below need, in the dictionary's own layout; 長 is left out so that it
// has to take the readings of its simplified form.
const QByteArray kDictionary = QByteArrayLiteral(
    "# Rime dictionary\n---\nname: test\n...\n\n"
    "二\ter\n十\tshi\n一\tyi\n点\tdian\n四\tsi\n长\tchang\t60%\n长\tzhang\t40%\n城\tcheng\n"
    "守\tshou\n卫\twei\n重\tchong\n重\tzhong\n返\tfan\n飞\tfei\n车\tche\n经\tjing\n典\tdian\n"
    "长城\tchang cheng\n");

struct Game {
    qint32 id;
    const char* name;
};
// The derived search rows follow this order, so search[4] belongs to 長城 (id 5) and search[7] to
// "Super Mario 3".
const Game kGames[] = {
    {1, "二十一点"}, {2, "经典二十一点"}, {3, "长城守卫"}, {4, "重返"}, {5, "長城"},
    {6, "QQ飞车"},   {7, "二十四点"},    {8, "Super Mario 3"},
};

class Catalog {
  public:
    // The dictionary is parsed and the converter opened before rowsFor, because rowsFor reads both
    // of them.
    Catalog() {
        dictionary.parse(kDictionary);
        QString error;
        EXPECT_TRUE(converter.open(&error)) << error.toStdString();
        // Every game gets category "1", which matches the one category pushed below.
        for (const Game& g : kGames) {
            CatalogGame game;
            game.id = g.id;
            game.name = QString::fromUtf8(g.name);
            game.category = QStringLiteral("1");
            contents.games.push_back(game);
        }
        contents.categories.push_back({1, QStringLiteral("棋牌"), QString()});
        contents.search = SearchKeys::rowsFor(contents.games, dictionary, converter);
    }

    // Writes the catalog (with or without its search table) and loads a search from it.
    GameSearch load(bool withSearchTable) {
        // The work is done on a copy, so clearing the search rows for one catalog leaves them in
        // place for the next load.
        CatalogContents written = contents;
        if (!withSearchTable) {
            written.search.clear();
        }
        // Every call writes this same file name, but each search is loaded inside its own call,
        // before the next call writes the file again.
        const QString file = dir.File(QStringLiteral("Vellorin.ocx"));
        EXPECT_TRUE(FixtureCatalog::Make(file, written));
        CatalogDatabase db;
        EXPECT_TRUE(db.open(file, FixtureCatalog::kPassword)) << db.lastError().toStdString();
        GameSearch search;
        QString error;
        EXPECT_TRUE(search.load(db, &error)) << error.toStdString();
        return search;
    }

    // A catalog as the box may still meet it: with `sql` run on it after it was written.
    GameSearch loadChanged(bool withSearchTable, const char* sql, bool withRowTable = false) {
        CatalogContents written = contents;
        if (!withSearchTable) {
            written.search.clear();
        }
        const QString file = dir.File(QStringLiteral("Changed.ocx"));
        EXPECT_TRUE(FixtureCatalog::Make(file, written));
        sqlite3* db = nullptr;
        EXPECT_EQ(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
        // The key is set before any statement runs, so that the encrypted fixture can be read.
        sqlite3_key(db, FixtureCatalog::kPassword.constData(), int(FixtureCatalog::kPassword.size()));
        EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
        // This writes the row table next to a catalog whose search table was cleared.
        if (withRowTable) {
            EXPECT_TRUE(SearchTable::write(db, contents.search));
        }
        // The raw handle is closed before CatalogDatabase opens the same file.
        sqlite3_close(db);
        CatalogDatabase catalog;
        EXPECT_TRUE(catalog.open(file, FixtureCatalog::kPassword)) << catalog.lastError().toStdString();
        GameSearch search;
        EXPECT_TRUE(search.load(catalog));
        return search;
    }

    TempFolder dir;
    PinyinDictionary dictionary;
    SimplifiedChinese converter;
    CatalogContents contents;
};

// The dictionary has 17 character lines but only 15 distinct characters, because 长 and 重 each have
// two readings. 長 is missing from it, so its readings come from its simplified name 长城.
TEST(SearchKeys, PinyinListsEveryReadingAndLettersAndDigitsOnTheirOwn) {
    Catalog c;
    EXPECT_EQ(c.contents.search[0].pinyin, QStringLiteral("er shi yi dian"));
    EXPECT_EQ(c.contents.search[2].pinyin, QStringLiteral("chang/zhang cheng shou wei"));
    EXPECT_EQ(c.contents.search[4].simplifiedName, QStringLiteral("长城"));
    EXPECT_EQ(c.contents.search[4].pinyin, QStringLiteral("chang/zhang cheng"));
    EXPECT_EQ(c.contents.search[5].pinyin, QStringLiteral("q q fei che"));
    EXPECT_EQ(c.contents.search[7].pinyin, QStringLiteral("s u p e r m a r i o 3"));
    // Phrases of the dictionary give no character readings of their own.
    EXPECT_EQ(c.dictionary.size(), 15);
}

// The ids are listed in the order find is expected to return them.
struct MatchCase {
    const char* name;
    const char* text;
    std::vector<qint32> ids;
    std::vector<qint32> idsWithoutTable; // the same text against a catalog made without the table
};
TEMBRISK_NAMED_CASE(MatchCase)

class MatchTable : public ::testing::TestWithParam<MatchCase> {
  protected:
    // The catalog and all four searches are built once and shared by every case of the suite.
    static void SetUpTestSuite() {
        catalog_ = new Catalog;
        withTable_ = new GameSearch(catalog_->load(true));
        withoutTable_ = new GameSearch(catalog_->load(false));
        // Made before the compact index: the row table only.
        olderTable_ = new GameSearch(catalog_->loadChanged(false, "select 1", true));
        // An index cut short is not searched: its games are found by name.
        damagedIndex_ = new GameSearch(
            catalog_->loadChanged(true, "update GameSearchIndex set Data = substr(Data, 1, 13) where Part = 1"));
    }
    static void TearDownTestSuite() {
        delete withTable_;
        delete withoutTable_;
        delete olderTable_;
        delete damagedIndex_;
        delete catalog_;
    }
    static Catalog* catalog_;
    static GameSearch* withTable_;
    static GameSearch* withoutTable_;
    static GameSearch* olderTable_;
    static GameSearch* damagedIndex_;
};
GameSearch* MatchTable::olderTable_ = nullptr;
GameSearch* MatchTable::damagedIndex_ = nullptr;
Catalog* MatchTable::catalog_ = nullptr;
GameSearch* MatchTable::withTable_ = nullptr;
GameSearch* MatchTable::withoutTable_ = nullptr;

TEST_P(MatchTable, FindsTheGamesThePlayerMeans) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(withTable_->find(QString::fromUtf8(c.text)), c.ids);
    EXPECT_EQ(withoutTable_->find(QString::fromUtf8(c.text)), c.idsWithoutTable);
}

// A catalog with only the row table must give the same results as one with the search table. A
// damaged index must fall back to the results of a catalog without the table.
TEST_P(MatchTable, OlderCatalogsAndADamagedIndexAreReadFromTheRows) {
    const MatchCase& c = GetParam();
    EXPECT_EQ(olderTable_->find(QString::fromUtf8(c.text)), c.ids);
    EXPECT_EQ(damagedIndex_->find(QString::fromUtf8(c.text)), c.idsWithoutTable);
}

// With the table, "hiyid" matches 1 and 2 because it lies inside "ershiyidian". Without the table
// only name text matches, so pinyin queries find nothing there. "长城" finds 3 and 5 with the table,
// the 5 coming through its simplified name, but only 3 without it.
INSTANTIATE_TEST_SUITE_P(
    Cases, MatchTable,
    ::testing::Values(
        MatchCase{"name_substring", "二十一点", {1, 2}, {1, 2}},
        MatchCase{"name_part", "十", {1, 2, 7}, {1, 2, 7}},
        MatchCase{"initials", "esyd", {1, 2}, {}},
        MatchCase{"initials_inside_the_name", "jdes", {2}, {}},
        MatchCase{"full_pinyin", "ershiyidian", {1, 2}, {}},
        MatchCase{"full_pinyin_across_syllables", "hiyid", {1, 2}, {}},
        MatchCase{"polyphone_first_reading", "cc", {3, 5}, {}},
        MatchCase{"polyphone_second_reading", "zc", {3, 5}, {}},
        MatchCase{"polyphone_full", "zhangchengshou", {3}, {}},
        MatchCase{"polyphone_other_character", "zhongfan", {4}, {}},
        MatchCase{"readings_do_not_mix_within_a_character", "zhangh", {}, {}},
        MatchCase{"simplified_text_finds_the_traditional_name", "长城", {3, 5}, {3}},
        MatchCase{"traditional_text", "長城", {5}, {5}},
        MatchCase{"case_and_spaces_ignored", " E s Y d ", {1, 2}, {}},
        MatchCase{"full_width_letters", "ｅｓｙｄ", {1, 2}, {}},
        MatchCase{"letters_in_the_name", "qqfc", {6}, {}},
        MatchCase{"latin_name_with_spaces", "mario3", {8}, {8}},
        MatchCase{"latin_name_case", "SUPER", {8}, {8}},
        MatchCase{"other_initials", "essd", {7}, {}},
        MatchCase{"no_match", "xyz", {}, {}},
        MatchCase{"chinese_and_letters_mixed", "二s", {}, {}},
        MatchCase{"empty", "  ", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The catalog is never opened, so load must return false, fill in the error and leave the search
// empty.
TEST(GameSearch, LoadFailsOnAClosedCatalog) {
    CatalogDatabase closed;
    GameSearch search;
    QString error;
    EXPECT_FALSE(search.load(closed, &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(search.size(), 0u);
}

// The dictionary the catalog tool reads by default, as its Debian package installs it.
TEST(PinyinDictionary, ReadsTheInstalledRimeDictionary) {
    // The test is skipped rather than failed when the installed dictionary is absent.
    if (!QFileInfo::exists(PinyinDictionary::kDefaultPath)) {
        GTEST_SKIP() << "rime-data-luna-pinyin is not installed";
    }
    PinyinDictionary dictionary;
    QString error;
    ASSERT_TRUE(dictionary.load(PinyinDictionary::kDefaultPath, &error)) << error.toStdString();
    EXPECT_TRUE(dictionary.readings(U'长').contains(QStringLiteral("chang")));
    EXPECT_TRUE(dictionary.readings(U'长').contains(QStringLiteral("zhang")));
    EXPECT_EQ(dictionary.readings(U'点'), QStringList{QStringLiteral("dian")});
}

} // namespace
