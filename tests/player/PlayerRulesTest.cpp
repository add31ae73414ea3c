/*
 * Table-driven checks of three pure rule sets. PlayerGeometry decides where the window goes for
 * fullscreen, maximised and restored play. PlayerPageRule decides whether a requested address
 * loads in place, opens in the desktop's browser or is refused. SaveArchive writes, reads, rejects
 * and merges the saves file. Each case carries its reason, printed on failure, and no test shares
 * state.
 */
#include "player/PlayerGeometry.h"
#include "player/PlayerPageRule.h"
#include "player/SaveArchive.h"

#include "support/QtPrinters.h"

#include <QCryptographicHash>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

// --- where the window goes ---------------------------------------------------------------------

TEST(PlayerGeometryTest, FullscreenAndMaximisedCoverExactlyTheirAreas) {
    const QRect screen(0, 0, 1024, 768);
    const QRect available(0, 0, 1024, 740); // a panel at the bottom
    EXPECT_EQ(PlayerGeometry::fullScreen(screen), screen);
    EXPECT_EQ(PlayerGeometry::maximised(available), available) << "not a pixel past the available area";
    // The available area is taken as it is, including a monitor offset to x 1280.
    EXPECT_EQ(PlayerGeometry::maximised(QRect(1280, 24, 1920, 1056)), QRect(1280, 24, 1920, 1056));
}

TEST(PlayerGeometryTest, RestoredPlaceAfterFullscreen) {
    const QRect available(0, 0, 1024, 740);
    const QSize design(800, 600);
    struct Case {
        QRect old;
        QRect expected;
        const char* why;
    } cases[] = {
        {QRect(100, 80, 800, 600), QRect(100, 80, 800, 600), "on screen: exactly where it was"},
        {QRect(0, 0, 1024, 740), QRect(0, 0, 1024, 740), "maximised before: maximised again"},
        {QRect(600, 80, 800, 600), QRect(600, 80, 800, 600), "partly off to the right, caption reachable"},
        {QRect(2000, 80, 800, 600), QRect(224, 80, 800, 600), "on a screen that is gone: moved in"},
        {QRect(100, -50, 800, 600), QRect(100, 0, 800, 600), "caption above the screen: moved down"},
        {QRect(0, 0, 1600, 1200), QRect(0, 0, 1024, 740), "larger than the screen: shrunk to it"},
        {QRect(), QRect(112, 70, 800, 600), "unknown: the design size, centred"},
    };
    // A window at x 2000 moves in until its right edge meets the area: 1024 - 800 = 224. A caption
    // at y -50 moves to 0, and a 1600x1200 window shrinks to 1024x740. A null rectangle becomes
    // the 800x600 design size, centred at (1024 - 800)/2 = 112 and (740 - 600)/2 = 70. A window
    // only partly off the right edge stays put.
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerGeometry::restored(c.old, available, design), c.expected) << c.why;
    }
}

// --- what a game's link does -------------------------------------------------------------------

TEST(PlayerPageRuleTest, OnlyPlainWebAddressesAskedForByAClickLeaveTheProgram) {
    using PlayerPageRule::Decision;
    // decide never answers Load. Only an http or https address asked for with a gesture opens
    // outside, and even then user info or an encoded CR LF gets it refused. A missing gesture,
    // other schemes, about:blank and the empty string are all refused.
    struct Case {
        const char* address;
        bool gesture;
        Decision expected;
    } cases[] = {
        {"http://127.0.0.1:9/x", true, Decision::OpenOutside},
        {"https://example.org/author?a=1#b", true, Decision::OpenOutside},
        {"http://127.0.0.1:9/x", false, Decision::Refuse}, // the game's own doing, no click
        {"https://user:pw@example.org/", true, Decision::Refuse},
        {"file:///etc/passwd", true, Decision::Refuse},
        {"javascript:alert(1)", true, Decision::Refuse},
        {"data:text/html,<b>x</b>", true, Decision::Refuse},
        {"ftp://example.org/x", true, Decision::Refuse},
        {"http://example.org/%0d%0aX", true, Decision::Refuse},
        {"about:blank", true, Decision::Refuse},
        {"", true, Decision::Refuse},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlayerPageRule::decide(QString::fromUtf8(c.address), c.gesture), c.expected)
            << c.address << " gesture=" << c.gesture;
    }
}

// A web game's page stays the game: its own page (and, in frames, its own site or folder) loads in
// place; everything else goes as a game's link does, and never loads in place.
TEST(PlayerPageRuleTest, AWebGameKeepsItsPageAndItsLinksGoOutsideOnlyForAClick) {
    using PlayerPageRule::Decision;
    const QString web = "http://127.0.0.1:18090/cards/klondike/game.html";
    const QString disk = "file:///box/cards/klondike/game.html";
    // As the launcher writes a shipped game's address: QUrl::fromLocalFile(path).toString().
    const QString spaced = QUrl::fromLocalFile("/my box/卡牌/klondike/game.html").toString();
    // game is a reference; the three QStrings above outlive the table.
    struct Case {
        const QString& game;
        const char* address;
        bool mainFrame;
        bool gesture;
        Decision expected;
    } cases[] = {
        {web, "http://127.0.0.1:18090/cards/klondike/game.html", true, false, Decision::Load},
        {web, "http://127.0.0.1:18090/cards/klondike/game.html?deal=7#top", true, false, Decision::Load},
        {web, "http://127.0.0.1:18090/cards/klondike/./game.html", true, false, Decision::Load},
        {web, "http://127.0.0.1:18090/web/index.html", true, true,
         Decision::OpenOutside}, // the site, not the game
        {web, "http://127.0.0.1:18090/web/index.html", true, false, Decision::Refuse},
        {web, "http://127.0.0.1:18090/cards/klondike/frame.html", false, false, Decision::Load},
        {web, "http://127.0.0.1:18091/cards/klondike/frame.html", false, false,
         Decision::Refuse}, // another port
        {web, "http://user@127.0.0.1:18090/cards/klondike/game.html", true, true, Decision::Refuse},
        {web, "about:blank", false, false, Decision::Load},
        {web, "about:srcdoc", false, false, Decision::Load},
        {web, "about:blank", true, true, Decision::Refuse},
        {web, "https://example.org/author", false, true, Decision::OpenOutside}, // a frame's link, clicked
        {web, "https://example.org/ad", false, false, Decision::Refuse},
        {web, "javascript:alert(1)", true, true, Decision::Refuse},
        {web, "data:text/html,<b>x</b>", false, true, Decision::Refuse},
        {web, "file:///etc/passwd", false, true, Decision::Refuse},
        {disk, "/box/cards/klondike/game.html", true, false, Decision::Load}, // as the browser names a file
        {disk, "/box/cards/klondike/help.html", false, false, Decision::Load},
        {disk, "/box/cards/klondike/../../Config.Dat", false, false, Decision::Refuse},
        {disk, "/box/cards/klondike-old/x.html", false, false, Decision::Refuse},
        {disk, "/box/cards/klondike/help.html", true, true, Decision::Refuse},
        {disk, "http://127.0.0.1:9/x", true, true, Decision::OpenOutside},
        {spaced, "/my box/卡牌/klondike/game.html", true, false, Decision::Load},
        {spaced, "/my box/卡牌/klondike/rules.html", false, false, Decision::Load},
    };
    // The main frame loads only the game page itself, ignoring a query, a fragment or a "./"
    // segment, and never about:blank. Frames may also load about:blank, about:srcdoc, and pages in
    // the game's folder on the same host and port. A file game's folder matches by whole segment,
    // so klondike-old and a "../" climb out are refused. Everything else goes as decide answers.
    for (const Case& c : cases) {
        EXPECT_EQ(
            PlayerPageRule::decideForWebGame(c.game, QString::fromUtf8(c.address), c.mainFrame, c.gesture),
            c.expected)
            << c.game.toStdString() << " -> " << c.address << " main=" << c.mainFrame
            << " gesture=" << c.gesture;
    }
}

// --- the saves file ----------------------------------------------------------------------------

using SaveArchive::Entry;

TEST(SaveArchiveTest, WrittenFileReadsBackWithEveryEntry) {
    // Each entry is a key, base64 data and a time in milliseconds; a key without an ID and a time
    // of 0 both round-trip.
    const QList<Entry> saves{{"7/猜大小.swf/hilo", "AAECAw==", 1700000000000},
                             {"二十一点.swf/record", "BAU=", 0}};
    const QByteArray file = SaveArchive::write(saves);
    EXPECT_TRUE(file.startsWith("TEMBRISK-SAVES 1\nsha256="));
    const SaveArchive::Read read = SaveArchive::read(file);
    EXPECT_EQ(read.status, SaveArchive::Status::Ok);
    EXPECT_EQ(read.entries, saves);
    // ofGame matches whole key segments: "7/猜大小.swf" picks the first entry, while "7/猜大", a bare
    // prefix of it, picks none.
    EXPECT_EQ(SaveArchive::ofGame(saves, "7/猜大小.swf"), QList<Entry>{saves[0]});
    EXPECT_EQ(SaveArchive::ofGame(saves, "7/猜大"), QList<Entry>{});
}

TEST(SaveArchiveTest, DamagedOrForeignFilesAreRefusedWithAMessage) {
    const QByteArray good = SaveArchive::write({{"7/a.swf/x", "AA==", 5}});
    QByteArray flipped = good;
    // Changes a byte five from the end, inside the body, so the header still reads but the
    // checksum no longer matches.
    flipped[flipped.size() - 5] = 'Z';
    const QByteArray body = "[{\"key\":\"nokey\",\"data\":\"A\"}]";
    // The header and checksum are right, so only reading the entries themselves can fail, which
    // gives the 无法读取 message.
    const QByteArray wrongShape =
        "TEMBRISK-SAVES 1\nsha256=" + QCryptographicHash::hash(body, QCryptographicHash::Sha256).toHex() +
        "\n" + body;
    struct Case {
        QByteArray file;
        SaveArchive::Status expected;
        const char* says;
    } cases[] = {
        {"PK\x03\x04 a zip file", SaveArchive::Status::Foreign, "不是 Tembrisk 的存档"},
        {"", SaveArchive::Status::Foreign, "不是 Tembrisk 的存档"},
        {"TEMBRISK-SAVES 2\nsha256=00\n[]", SaveArchive::Status::NewerVersion, "更新版本"},
        {"TEMBRISK-SAVES x\n", SaveArchive::Status::Damaged, "损坏"},
        {good.left(good.size() - 3), SaveArchive::Status::Damaged, "校验和不符"},
        {flipped, SaveArchive::Status::Damaged, "校验和不符"},
        {good.left(20), SaveArchive::Status::Damaged, "损坏"},
        {wrongShape, SaveArchive::Status::Damaged, "无法读取"},
        {QByteArray(SaveArchive::kMaxFileBytes + 1, 'T'), SaveArchive::Status::TooLarge, "太大"},
    };
    // A wrong or empty start is Foreign, and version 2 is NewerVersion. A bad version, or a header
    // cut off at 20 bytes, is Damaged with 损坏. A short or changed body fails the checksum. A file
    // one byte over kMaxFileBytes is TooLarge even though it has no header at all. Every failure
    // returns no entries.
    for (const Case& c : cases) {
        const SaveArchive::Read read = SaveArchive::read(c.file);
        EXPECT_EQ(read.status, c.expected) << c.file.left(40).toStdString();
        EXPECT_TRUE(read.message.contains(QString::fromUtf8(c.says))) << read.message.toStdString();
        EXPECT_TRUE(read.entries.isEmpty());
    }
}

// An import replaces a present save only when the present one has a time and is strictly older
// (g/a, 100 < 200). Equal data counts as unchanged whatever the times (g/c), and an absent key is
// added (g/f). Newer, undated or same-time-but-different saves stay: g/b, g/d and g/e make
// keptNewer 3.
TEST(SaveArchiveTest, MergeNeverOverwritesANewerOrUndatedSave) {
    const QList<Entry> present{
        {"g/a", "old", 100},                      // older than the import: replaced
        {"g/b", "new", 300},                      // newer than the import: stays
        {"g/c", "same", 100}, {"g/d", "mine", 0}, // no time (from before times were kept): stays
        {"g/e", "mine", 200},                     // same time, other data: stays
    };
    const QList<Entry> imported{
        {"g/a", "imported", 200}, {"g/b", "imported", 200}, {"g/c", "same", 50},
        {"g/d", "imported", 900}, {"g/e", "imported", 200}, {"g/f", "added", 0},
    };
    const SaveArchive::Merge m = SaveArchive::merge(present, imported);
    // toWrite holds only what changes the store: the replaced and the added entries.
    EXPECT_EQ(m.toWrite, (QList<Entry>{{"g/a", "imported", 200}, {"g/f", "added", 0}}));
    EXPECT_EQ(m.added, 1);
    EXPECT_EQ(m.replaced, 1);
    EXPECT_EQ(m.unchanged, 1);
    EXPECT_EQ(m.keptNewer, 3);
    EXPECT_TRUE(m.summary().contains("3 个本机存档较新或无法比较新旧")) << m.summary().toStdString();
}

} // namespace
