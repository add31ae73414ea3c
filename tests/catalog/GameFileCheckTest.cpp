/*
 * Checks two paths. GameFileCheck::verify compares a file on disk with an optional record of its
 * byte size and SHA-256, giving a Verdict, and playable() accepts only Matches and NotRecorded.
 * CatalogWriter stores a game's file record and player settings in a catalog, and
 * CurrentGame::addCatalogExtras reads them back for one game id. A game or catalog without these
 * extras must load as empty, not fail.
 */
#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogWriter.h"
#include "catalog/CurrentGame.h"
#include "catalog/GameFileCheck.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <optional>

namespace {

// Four header bytes followed by 4096 'g' bytes, 4100 bytes in all.
const QByteArray kGame = QByteArray("FWS\x0a") + QByteArray(4096, 'g');

// QByteArray::toHex gives lowercase hex, so the record holds the byte count and the lowercase
// SHA-256 digest.
GameFileCheck::Expected RecordOf(const QByteArray& bytes) {
    return {bytes.size(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

struct FileCase {
    const char* name;
    std::optional<QByteArray> onDisk; // none: no file
    bool recorded;
    GameFileCheck::Verdict verdict;
};
TEMBRISK_NAMED_CASE(FileCase)

QByteArray OneByteChanged() {
    // Same length, one byte different: the size matches and only the hash differs.
    QByteArray b = kGame;
    b[100] = 'h';
    return b;
}

class GameFileVerdict : public ::testing::TestWithParam<FileCase> {};

TEST_P(GameFileVerdict, OnlyTheRecordedBytesPlay) {
    TempFolder dir;
    const QString path = dir.File(QStringLiteral("game.swf"));
    if (GetParam().onDisk) {
        dir.write(QStringLiteral("game.swf"), *GetParam().onDisk);
    }
    // The record is always kGame's, whatever is on disk. Without a record, even changed bytes give
    // NotRecorded.
    const auto expected = GetParam().recorded ? std::optional(RecordOf(kGame)) : std::nullopt;
    const GameFileCheck::Verdict verdict = GameFileCheck::verify(path, expected);
    EXPECT_EQ(verdict, GetParam().verdict);
    // The expected playability is worked out from the expected verdict, so playable() is checked
    // separately from verify().
    const bool plays = GetParam().verdict == GameFileCheck::Verdict::Matches ||
                       GetParam().verdict == GameFileCheck::Verdict::NotRecorded;
    EXPECT_EQ(GameFileCheck::playable(verdict), plays);
}

using V = GameFileCheck::Verdict;
// A file that is too short, too long or empty gives WrongSize rather than WrongHash, and an empty
// file is WrongSize, not Missing.
INSTANTIATE_TEST_SUITE_P(
    Rows, GameFileVerdict,
    ::testing::Values(FileCase{"match", kGame, true, V::Matches},
                      FileCase{"one_byte_changed", OneByteChanged(), true, V::WrongHash},
                      FileCase{"no_record_in_the_catalog", OneByteChanged(), false, V::NotRecorded},
                      FileCase{"truncated_cache", kGame.left(2000), true, V::WrongSize},
                      FileCase{"server_sent_more", kGame + "<html>proxy page</html>", true, V::WrongSize},
                      FileCase{"empty_file", QByteArray(), true, V::WrongSize},
                      FileCase{"no_file", std::nullopt, true, V::Missing}),
    [](const auto& info) { return std::string(info.param.name); });

// The catalog keeps a game's file record and player settings beside the box's tables; a game (or a
// whole catalog) without them is launched as before.
TEST(CatalogExtras, ReachTheLaunchedGameAndAreOptional) {
    TempFolder dir;
    CatalogContents c;
    c.categories = {{1, QStringLiteral("扑克牌"), QString()}};
    for (qint32 id : {1, 2}) {
        CatalogGame g;
        g.id = id;
        g.name = QStringLiteral("游戏%1").arg(id);
        g.category = QStringLiteral("1");
        g.gameAddress = QStringLiteral("/g%1.swf").arg(id);
        g.pictureAddress = QStringLiteral("p.jpg");
        c.games.push_back(g);
    }
    // Only game 1 gets the extras in with.ocx; both games are then written again without them to
    // without.ocx.
    c.games[0].file = RecordOf(kGame);
    c.games[0].player = QJsonObject{{QStringLiteral("frameRate"), 12}, {QStringLiteral("network"), false}};
    const QString withExtras = dir.File(QStringLiteral("with.ocx"));
    ASSERT_TRUE(CatalogWriter::write(withExtras, "pw", c, nullptr));
    c.games[0].file.reset();
    c.games[0].player = {};
    const QString without = dir.File(QStringLiteral("without.ocx"));
    ASSERT_TRUE(CatalogWriter::write(without, "pw", c, nullptr));

    CatalogDatabase db;
    ASSERT_TRUE(db.open(withExtras, "pw"));
    CurrentGame first;
    first.addCatalogExtras(db, 1);
    EXPECT_EQ(first.file, RecordOf(kGame));
    // frameRate is passed through, while network false arrives as allowNetworking "none".
    EXPECT_EQ(first.playerOptions,
              (QJsonObject{{QStringLiteral("frameRate"), 12},
                           {QStringLiteral("allowNetworking"), QStringLiteral("none")}}));
    CurrentGame second;
    second.addCatalogExtras(db, 2);
    EXPECT_FALSE(second.file);
    EXPECT_TRUE(second.playerOptions.isEmpty());

    CatalogDatabase old;
    ASSERT_TRUE(old.open(without, "pw"));
    CurrentGame plain;
    plain.addCatalogExtras(old, 1);
    EXPECT_FALSE(plain.file);
    EXPECT_TRUE(plain.playerOptions.isEmpty());
    // A catalog with no extras table still opens and stays usable.
    EXPECT_TRUE(old.isOpen()) << "a missing table is no damage";
}

} // namespace
