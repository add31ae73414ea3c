/*
 * Checks the catalog source format end to end. CatalogSource::parse turns JSON text into
 * CatalogContents plus a list of problems, and FixtureCatalog::Make writes those contents into a
 * password-protected catalog file. CatalogReader::read and CatalogSource::toJson then bring that
 * file back as text. The positive tests check how fields are stored and that the demo source
 * survives build and read-back unchanged. A parameterised suite starts from SmallSource, applies
 * one edit per row through SetGame or SetEntry, and expects a problem naming the entry and the
 * field; further tests cover syntax error positions, whole-number tag filtering and the
 * wrong-password message.
 */
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogReader.h"
#include "catalog/CatalogSchema.h"
#include "catalog/CatalogSource.h"
#include "catalog/RecordSet.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A failed open is reported through EXPECT_TRUE without stopping the caller, and readAll then
// yields no data, so the caller's parse is what fails next.
QByteArray DemoSource() {
    QFile f(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/catalog/catalog.json"));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

// Two categories, three tags, three games: the smallest source where every rule can be broken.
QJsonObject SmallSource() {
    // Each game uses a different mix of optional-field forms. Game 1 has a null introduction and a
    // root-relative address. Game 2 has null size, description and instructions and an absolute
    // address. Game 3 has an empty tag list, empty size and description, and a null address.
    // Category, tag and game ids run 1, 2, 3 by position, which the id rows below depend on.
    const char* json = R"({
      "categories": [{"id": 1, "name": "扑克牌", "picture": "category/1.png"}, {"id": 2, "name": "益智", "picture": ""}],
      "tags": [{"id": 1, "name": "纸牌", "picture": "tag/1.png"}, {"id": 2, "name": "单人", "picture": ""},
               {"id": 3, "name": "记忆", "picture": ""}],
      "games": [
        {"id": 1, "name": "二十一点", "category": 1, "tags": [1, 2], "size": "1.2 MB", "description": "比点数",
         "introduction": null, "instructions": "操作说明:点击", "address": "/blackjack.swf",
         "picture": "http://127.0.0.1:18090/pictures/1.jpg"},
        {"id": 2, "name": "翻牌配对", "category": 2, "tags": [3], "size": null, "description": null,
         "introduction": "记忆", "instructions": null, "address": "http://127.0.0.1:18090/cards/memory.swf",
         "picture": "app/memory.jpg"},
        {"id": 3, "name": "接龙", "category": 1, "tags": [], "size": "", "description": "", "introduction": null,
         "instructions": null, "address": null, "picture": "http://127.0.0.1:18090/pictures/3.jpg"}
      ]})";
    return QJsonDocument::fromJson(json).object();
}

// QJsonArray and QJsonObject are values: at() gives a copy, so the edited game is written back
// into the array and the array back into root. An undefined value removes the key, which is how a
// row makes a field missing rather than null.
void SetGame(QJsonObject& root, int index, const QString& key, const QJsonValue& value) {
    QJsonArray games = root.value(QStringLiteral("games")).toArray();
    QJsonObject game = games.at(index).toObject();
    if (value.isUndefined()) {
        game.remove(key);
    } else {
        game.insert(key, value);
    }
    games.replace(index, game);
    root.insert(QStringLiteral("games"), games);
}

// Same write-back as SetGame, for the categories or tags list; unlike SetGame it can only set a
// key, never remove one.
void SetEntry(QJsonObject& root, const QString& table, int index, const QString& key,
              const QJsonValue& value) {
    QJsonArray entries = root.value(table).toArray();
    QJsonObject entry = entries.at(index).toObject();
    entry.insert(key, value);
    entries.replace(index, entry);
    root.insert(table, entries);
}

} // namespace

// games[0] with tags [1, 2] is stored as "/1/2/", and its category 1 becomes the text "1". An
// empty tag list becomes an empty string rather than "//". Null and empty text stay apart: a null
// size gives nullopt, while "" gives an empty string.
TEST(CatalogSource, SmallSourceIsValidAndStoresTagsBetweenSlashes) {
    const auto parsed = CatalogSource::parse(QJsonDocument(SmallSource()).toJson());
    // The streamed message is only built when the assertion fails.
    ASSERT_TRUE(parsed.Ok()) << parsed.problems.front().text().toStdString();
    ASSERT_EQ(parsed.contents.games.size(), 3u);
    EXPECT_EQ(parsed.contents.games[0].tags, QStringLiteral("/1/2/"));
    EXPECT_EQ(parsed.contents.games[0].category, QStringLiteral("1"));
    EXPECT_EQ(parsed.contents.games[1].sizeText, std::nullopt);
    EXPECT_EQ(parsed.contents.games[2].tags, QString());
    EXPECT_EQ(parsed.contents.games[2].sizeText, QString());
    EXPECT_EQ(parsed.contents.games[2].gameAddress, std::nullopt);
}

// The comparison is byte for byte after parse, build with the fixture password and read-back, so
// the demo file must already be in exactly the layout toJson writes.
TEST(CatalogSource, DemoSourceSurvivesBuildAndReadBackByteForByte) {
    const QByteArray source = DemoSource();
    const auto parsed = CatalogSource::parse(source);
    ASSERT_TRUE(parsed.Ok()) << parsed.problems.front().text().toStdString();
    TempFolder dir;
    ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("Vellorin.ocx")), parsed.contents));
    QString error;
    const auto back =
        CatalogReader::read(dir.File(QStringLiteral("Vellorin.ocx")), FixtureCatalog::kPassword, &error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(CatalogSource::toJson(*back), source);
}

// The demo catalog is what a player sees first: every playable address must reach one of the
// games the server really has, and the lists must be the size the views were designed for.
TEST(CatalogSource, DemoGamesPointAtTheEightServedGames) {
    const auto parsed = CatalogSource::parse(DemoSource());
    ASSERT_TRUE(parsed.Ok());
    const CatalogContents& c = parsed.contents;
    EXPECT_EQ(c.categories.size(), 12u);
    EXPECT_EQ(c.tags.size(), 40u);
    EXPECT_GE(c.games.size(), 70u);
    // Four root-relative .swf paths plus eight absolute addresses: the same four .swf games and
    // four game.html pages.
    const QSet<QString> served = {QStringLiteral("/blackjack.swf"),
                                  QStringLiteral("/point24.swf"),
                                  QStringLiteral("/memory.swf"),
                                  QStringLiteral("/hilo.swf"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/blackjack.swf"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/point24.swf"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/memory.swf"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/hilo.swf"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/klondike/game.html"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/freecell/game.html"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/spider/game.html"),
                                  QStringLiteral("http://127.0.0.1:18090/cards/hearts/game.html")};
    int playable = 0;
    for (const CatalogGame& g : c.games) {
        // A null address counts as empty here.
        const QString address = g.gameAddress.value_or(QString());
        if (served.contains(address)) {
            ++playable;
        } else {
            // Any address outside the served set must be empty or lie under a /retired/ folder.
            EXPECT_TRUE(address.isEmpty() || address.contains(QLatin1String("/retired/")))
                << g.id << " " << address.toStdString();
        }
    }
    // At most eight games may be unplayable; with 70 games, at least 62 addresses must be in
    // served.
    EXPECT_GE(playable, int(c.games.size()) - 8);
}

// One row: mutate edits SmallSource, where must equal a problem's location exactly, and what must
// be a substring of that problem's message.
struct ViolationCase {
    const char* name;
    std::function<void(QJsonObject&)> mutate;
    const char* where;
    const char* what;
};
TEMBRISK_NAMED_CASE(ViolationCase)

class CatalogSourceViolation : public ::testing::TestWithParam<ViolationCase> {};

// Passes if any single problem matches both where and what, so a row need not predict the other
// problems its edit triggers. All messages are collected to show on failure.
TEST_P(CatalogSourceViolation, NamesTheEntryAndTheField) {
    QJsonObject root = SmallSource();
    GetParam().mutate(root);
    const auto parsed = CatalogSource::parse(QJsonDocument(root).toJson());
    ASSERT_FALSE(parsed.Ok());
    bool found = false;
    QStringList all;
    for (const auto& p : parsed.problems) {
        all << p.text();
        found = found || (p.where == QString::fromUtf8(GetParam().where) &&
                          p.what.contains(QString::fromUtf8(GetParam().what)));
    }
    EXPECT_TRUE(found) << all.join(QLatin1Char('\n')).toStdString();
}

// Ids must run 1, 2, 3 by position, so setting games[1] to id 4 is reported as games[1] (id 4) and
// asks for 2. Games are named by index and their own id, categories and tags by index only. The
// games_missing row expects an empty where, for a problem about the whole document.
INSTANTIATE_TEST_SUITE_P(
    Rows, CatalogSourceViolation,
    ::testing::Values(
        ViolationCase{"game_id_gap", [](QJsonObject& r) { SetGame(r, 1, "id", 4); }, "games[1] (id 4)",
                      "\"id\" is 4 but must be 2"},
        ViolationCase{"category_id_gap", [](QJsonObject& r) { SetEntry(r, "categories", 1, "id", 3); },
                      "categories[1]", "\"id\" is 3 but must be 2"},
        ViolationCase{"tag_ids_swapped", [](QJsonObject& r) { SetEntry(r, "tags", 0, "id", 2); }, "tags[0]",
                      "\"id\" is 2 but must be 1"},
        ViolationCase{"unknown_category", [](QJsonObject& r) { SetGame(r, 2, "category", 9); },
                      "games[2] (id 3)", "\"category\" 9 is not a category number"},
        ViolationCase{"unknown_tag",
                      [](QJsonObject& r) {
                          // There are only three tags, so 13 names none of them.
                          SetGame(r, 0, "tags", QJsonArray{1, 13});
                      },
                      "games[0] (id 1)", "names tag 13, which does not exist"},
        ViolationCase{"tag_zero", [](QJsonObject& r) { SetGame(r, 1, "tags", QJsonArray{0}); },
                      "games[1] (id 2)", "names tag 0"},
        ViolationCase{"tag_twice",
                      [](QJsonObject& r) {
                          // A repeated number is refused even though tag 2 exists.
                          SetGame(r, 0, "tags", QJsonArray{2, 2});
                      },
                      "games[0] (id 1)", "names tag 2 twice"},
        ViolationCase{"tags_as_text", [](QJsonObject& r) { SetGame(r, 0, "tags", "/1/2/"); },
                      "games[0] (id 1)", "\"tags\" must be a list"},
        ViolationCase{"category_as_text", [](QJsonObject& r) { SetGame(r, 0, "category", "1"); },
                      "games[0] (id 1)", "\"category\" must be a whole number"},
        // Far outside any integer type: refused without converting it first.
        ViolationCase{"category_huge", [](QJsonObject& r) { SetGame(r, 0, "category", 1e300); },
                      "games[0] (id 1)", "\"category\" must be a whole number"},
        ViolationCase{"tag_huge", [](QJsonObject& r) { SetGame(r, 1, "tags", QJsonArray{-1e19}); },
                      "games[1] (id 2)", "\"tags\" must be a list of whole numbers"},
        ViolationCase{"empty_name", [](QJsonObject& r) { SetGame(r, 1, "name", " "); }, "games[1] (id 2)",
                      "\"name\" is empty"},
        ViolationCase{"missing_optional",
                      [](QJsonObject& r) { SetGame(r, 0, "size", QJsonValue::Undefined); }, "games[0] (id 1)",
                      "\"size\" is missing (write null for none)"},
        ViolationCase{"unknown_field", [](QJsonObject& r) { SetGame(r, 2, "adress", "/x.swf"); },
                      "games[2] (id 3)", "\"adress\" is not a known field"},
        ViolationCase{"address_without_slash", [](QJsonObject& r) { SetGame(r, 0, "address", "memory.swf"); },
                      "games[0] (id 1)", "\"address\" must begin with \"/\""},
        ViolationCase{"picture_empty", [](QJsonObject& r) { SetGame(r, 2, "picture", ""); },
                      "games[2] (id 3)", "\"picture\" is empty"},
        ViolationCase{"picture_drive_path",
                      [](QJsonObject& r) { SetGame(r, 1, "picture", "C:\\img\\2.jpg"); }, "games[1] (id 2)",
                      "\"picture\" must be an http:// address"},
        ViolationCase{"category_picture_absolute",
                      [](QJsonObject& r) { SetEntry(r, "categories", 0, "picture", "http://x/1.png"); },
                      "categories[0]", "\"picture\" must be a path relative"},
        ViolationCase{"games_missing", [](QJsonObject& r) { r.remove("games"); }, "",
                      "\"games\" must be a list"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CatalogSource, SyntaxErrorNamesTheLine) {
    // The third line holds the doubled comma. A syntax error yields exactly one problem carrying
    // its line and column, and text() leads with them.
    const auto parsed = CatalogSource::parse("{\n  \"categories\": [\n    {\"id\": 1,,}\n  ]\n}\n");
    ASSERT_EQ(parsed.problems.size(), 1u);
    EXPECT_EQ(parsed.problems[0].line, 3);
    EXPECT_EQ(parsed.problems[0].column, 15);
    EXPECT_TRUE(parsed.problems[0].text().startsWith(QLatin1String("line 3, column 15:")))
        << parsed.problems[0].text().toStdString();
}

// Tag numbers sit between slashes so that the tag filter for 1 does not find tag 12 alone.
TEST(CatalogSource, TagFilterFindsWholeTagNumbersOnly) {
    // Only the tags of the three games are overridden, and check() must find no problem in the
    // edited contents before they are built.
    CatalogContents c = FixtureCatalog::Generated(3, 2, 12);
    c.games[0].tags = QStringLiteral("/1/12/");
    c.games[1].tags = QStringLiteral("/12/");
    c.games[2].tags = QStringLiteral("/2/");
    ASSERT_TRUE(CatalogSource::check(c).empty());
    TempFolder dir;
    ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("c.ocx")), c));
    CatalogDatabase db;
    ASSERT_TRUE(db.open(dir.File(QStringLiteral("c.ocx")), FixtureCatalog::kPassword));
    // Runs the generated tag query and collects column 0 of each row, in the order the query
    // returns them.
    const auto ids = [&](int tag) {
        RecordSet rs;
        EXPECT_TRUE(rs.open(CatalogSchema::selectGamesWhere(CatalogSchema::tagFilter(tag)), db));
        std::vector<qint64> out;
        for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
            out.push_back(rs.field(0).toLongLong());
        }
        return out;
    };
    // Tag 1 matches "/1/12/" only: "/12/" contains "1" but not "/1/". Tag 12 matches both games
    // that carry it, and tag 2 is not found in "/12/" because that has no "/2/".
    EXPECT_EQ(ids(1), (std::vector<qint64>{1}));
    EXPECT_EQ(ids(12), (std::vector<qint64>{1, 2}));
    EXPECT_EQ(ids(2), (std::vector<qint64>{3}));
}

// The error must name the cause but must not contain the password that was tried.
TEST(CatalogReader, WrongPasswordIsRefusedWithoutEchoingIt) {
    TempFolder dir;
    ASSERT_TRUE(FixtureCatalog::Make(dir.File(QStringLiteral("c.ocx")), FixtureCatalog::Generated(3, 2, 2)));
    QString error;
    EXPECT_FALSE(CatalogReader::read(dir.File(QStringLiteral("c.ocx")), "Secret-Guess-77", &error));
    EXPECT_TRUE(error.contains(QLatin1String("wrong password"))) << error.toStdString();
    EXPECT_FALSE(error.contains(QLatin1String("Secret-Guess-77")));
}
