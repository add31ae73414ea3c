/*
 * Checks the pure helpers that turn a catalog row or a home tile into a CurrentGame, tell an SWF
 * address from a web page, and build panel text, file names and game folders. It also checks where
 * the player's parts go for a given window size. Each test runs a fixed table of cases through one
 * loop and labels any failure with its case.
 */
#include "catalog/CurrentGame.h"
#include "drawing/PlayerLayout.h"

#include "support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QString kHost = QStringLiteral("http://swf.example/swf");
const QVariant kNull;

struct RowCase {
    const char* label;
    QVariant name, introduction, instructions, address;
    // CurrentGame's fields run name, instructions, introduction, address, ID text, the opposite of
    // the row's order for the middle two, so every expected value swaps them.
    CurrentGame expected;
};

TEST(CurrentGameTest, CatalogRowsFillTheCurrentGame) {
    const QString none = GameLaunch::kNothingYet;
    const RowCase cases[] = {
        {"relative address gets the SWF host",
         QStringLiteral(" 二十一点 "),
         QStringLiteral(" 简介 "),
         QStringLiteral(" 操作 "),
         QStringLiteral("/a/b.swf"),
         {QStringLiteral("二十一点"), QStringLiteral("操作"), QStringLiteral("简介"), kHost + "/a/b.swf",
          "7"}},
        {"null fields take the defaults",
         kNull,
         kNull,
         kNull,
         kNull,
         {QString(), none, none, QString(), "7"}},
        {"empty and blank fields take the defaults",
         QString(),
         QStringLiteral("  "),
         QString(),
         QString(),
         {QString(), none, none, QString(), "7"}},
        {"http address kept",
         QStringLiteral("n"),
         kNull,
         kNull,
         QStringLiteral("http://x/y.swf"),
         {"n", none, none, "http://x/y.swf", "7"}},
        {"https address kept",
         QStringLiteral("n"),
         kNull,
         kNull,
         QStringLiteral("https://x/g.html"),
         {"n", none, none, "https://x/g.html", "7"}},
        {"address not trimmed",
         QStringLiteral("n"),
         kNull,
         kNull,
         QStringLiteral(" /a.swf"),
         {"n", none, none, kHost + " /a.swf", "7"}},
        {"upper-case scheme is relative",
         QStringLiteral("n"),
         kNull,
         kNull,
         QStringLiteral("HTTP://x/a.swf"),
         {"n", none, none, kHost + "HTTP://x/a.swf", "7"}},
    };
    for (const RowCase& c : cases) {
        EXPECT_EQ(CurrentGame::fromRow(c.name, c.introduction, c.instructions, c.address, 7, kHost),
                  c.expected)
            << c.label;
    }
}

// Unlike fromRow, the tile's name keeps its leading space, its relative address gets no host, and
// the ID text is kept as passed.
TEST(CurrentGameTest, HomeTileKeepsTheLastCatalogId) {
    const CurrentGame game =
        CurrentGame::fromTile(QStringLiteral(" 猜大小"), QStringLiteral("/hilo.swf"), "12");
    EXPECT_EQ(game, (CurrentGame{" 猜大小", "暂无", "暂无", "/hilo.swf", "12"}));
}

// The cases fit a case-sensitive look for ".swf" in the last eight characters. "a.swf?v=2" ends in
// ".swf?v=2" and counts, while "a.swf?ver=12" ends in "f?ver=12" and does not; ".swf" alone counts
// too.
TEST(CurrentGameTest, SwfOrWebPageByTheLastEightCharacters) {
    const std::pair<const char*, bool> cases[] = {
        {"http://h/a.swf", true},
        {"http://h/a.swf?v=2", true},
        {"http://h/a.swf?ver=12", false},
        {"http://h/a.SWF", false},
        {"http://h/g.html", false},
        {"", false},
        {".swf", true},
        {"http://h/a.swf/", true},
        {"http://h/.swfx/index.html", false},
    };
    for (const auto& [address, swf] : cases) {
        EXPECT_EQ(GameLaunch::isSwfAddress(QString::fromUtf8(address)), swf) << address;
    }
}

// The result is the introduction, a blank line, then the instructions. Only in the instructions
// does 操作说明 followed by an ASCII colon get a line break and a four-space indent. The same text in
// the introduction, or with a full-width colon, is left alone.
TEST(CurrentGameTest, PanelTextReplacements) {
    const struct {
        QString introduction, instructions, expected;
    } cases[] = {
        {"暂无", "暂无", "暂无\r\n\r\n暂无"},
        {"百度搜索更多", "操作说明:鼠标点击", "百度搜索 Tembrisk更多\r\n\r\n操作说明:\r\n    鼠标点击"},
        {"a", "百度搜索百度搜索", "a\r\n\r\n百度搜索 Tembrisk 百度搜索 Tembrisk "},
        {"操作说明:", "操作说明：全角", "操作说明:\r\n\r\n操作说明：全角"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(GameLaunch::panelText(c.introduction, c.instructions), c.expected)
            << c.instructions.toStdString();
    }
}

// Slashes, backslashes and control characters become "_", and an empty, "." or ".." name becomes
// "_". The limit is 255 UTF-8 bytes with the extension: 300 bytes of three-byte characters are cut
// to 83 of them (249 bytes) plus ".swf". A four-byte character that does not fit is dropped whole.
TEST(CurrentGameTest, GameNamesBecomeSafeFileNames) {
    const QString longName = QString(100, QChar(0x4E00)); // 300 UTF-8 bytes
    const std::pair<QString, QString> cases[] = {
        {"二十一点", "二十一点.swf"},
        {"../../etc/passwd", ".._.._etc_passwd.swf"},
        {"a\\b", "a_b.swf"},
        {"..", "_.swf"},
        {".", "_.swf"},
        {"", "_.swf"},
        {QStringLiteral("a\nb\x7f"), "a_b_.swf"},
        {longName, QString(83, QChar(0x4E00)) + ".swf"}, // 249 + 4 bytes
        {QString(250, 'a') + QString::fromUcs4(U"\U0001F600"), QString(250, 'a') + ".swf"},
        // A million characters are cut in one step, not one character a round.
        {QString(250, 'a') + QString::fromUcs4(U"\U0001F600").repeated(500000), QString(250, 'a') + ".swf"},
    };
    for (const auto& [name, expected] : cases) {
        const QString safe = GameLaunch::safeFileName(name, QStringLiteral(".swf"));
        EXPECT_EQ(safe, expected) << name.left(20).toStdString();
        EXPECT_LE(safe.toUtf8().size(), 255);
    }
}

// An empty ID, or one like "../x", gets no folder of its own. swfPath turns the name "a/b" into
// a_b.swf under the ID's folder.
TEST(CurrentGameTest, GameFolders) {
    EXPECT_EQ(GameLaunch::gameFolder("/box/", "12"), "/box/game/12/");
    EXPECT_EQ(GameLaunch::gameFolder("/box/", ""), "/box/game/");
    EXPECT_EQ(GameLaunch::gameFolder("/box/", "../x"), "/box/game/");
    EXPECT_EQ(GameLaunch::swfPath("/box/", CurrentGame{"a/b", {}, {}, {}, "3"}), "/box/game/3/a_b.swf");
}

TEST(PlayerLayoutTest, PlacesFollowTheWindowSize) {
    //  +----------------- window W x H --------------------+
    //  | caption (30 px)                                    |
    //  | +-- play area (1, 30, W-2, H-31) ---------------+ |
    //  | |        +-- panel 511 x 342, centred --+        | |
    //  | |        +------------------------------+        | |
    //  | |             [ bar 3 px below the panel ]       | |
    const struct {
        QSize window;
        QRect playArea;
        QPoint panel, bar;
    } cases[] = {
        {{800, 600}, {1, 30, 798, 569}, {144, 129}, {256, 474}},
        {{1024, 768}, {1, 30, 1022, 737}, {256, 213}, {368, 558}},
        {{801, 601}, {1, 30, 799, 570}, {145, 130}, {257, 475}},
    };
    for (const auto& c : cases) {
        // At 800x600 the play area is 798x569 at (1, 30). The panel's x is 1 + (798 - 511)/2 =
        // 144, and the bar is 3 px below the panel at y 129 + 342 + 3 = 474. At 801x601 both move
        // by one.
        const PlayerLayout::Places p = PlayerLayout::resized(c.window);
        EXPECT_EQ(p.playArea, c.playArea) << c.window.width();
        EXPECT_EQ(p.swfView, QRect(QPoint(), c.playArea.size()));
        // The web view overhangs the play area by 3 px on every side.
        EXPECT_EQ(p.webGameView, QRect(-3, -3, c.playArea.width() + 6, c.playArea.height() + 6));
        EXPECT_EQ(p.panel, c.panel) << c.window.width();
        EXPECT_EQ(p.downloadBar, c.bar) << c.window.width();
    }
    EXPECT_EQ(PlayerLayout::reopenedPanel({800, 600}), QRect(144, 129, 511, 342));
}

} // namespace
