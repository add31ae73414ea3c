/*
 * Drives MainWindow from end to end through its public slots. Box builds a temporary program
 * folder with a generated catalog, an AppState and recording doubles for the statistics browser,
 * the web browser, the message boxes and cursor moves; load() then shows the window in the home
 * view. The tests press navigation buttons, hover, release and right-click tiles, and tick the
 * timers by hand. They then read back tile positions, captions, the browse view and what the
 * doubles recorded. The picture-chain tests add a loopback HTTP server, to check that each picture
 * reaches its tile on its own and that switching pages drops the old page's downloads.
 */
#include "main_window/MainWindow.h"
#include "main_window/DetailPanel.h"

#include "app/WindowContext.h"
#include "browse/Navigation.h"
#include "catalog/CatalogSchema.h"
#include "controls/PictureBox.h"
#include "controls/ImageButtons.h"
#include "controls/GameTile.h"
#include "browse/GameDetails.h"
#include "mygames/MyGames.h"
#include "platform/MessageBoxes.h"
#include "support/RecordingStatisticsBrowser.h"
#include "support/RecordingWebBrowser.h"

#include "support/FixtureCatalog.h"
#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

// Encodes a 48 x 48 single-colour picture as PNG in memory; the picture server returns these
// bytes.
QByteArray pngBytes(QColor color) {
    QImage image(48, 48, QImage::Format_ARGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Runs the event loop until done returns true or ms milliseconds pass. Callers whose lambda always
// returns false use it as a plain wait.
void waitUntil(const std::function<bool()>& done, int ms = 5000) {
    runEventsUntil(done, ms);
}

// A program folder with a catalog of `games` games (pictures on `pictureBase` when given) and the
// main window on it, with recording doubles for the browsers, message boxes and the cursor.
class Box {
  public:
    explicit Box(int games = 70, const QString& pictureBase = QString()) {
        // appPath ends in "/", so relative paths such as Resources/img/... are appended directly.
        state.appPath = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        CatalogContents c = FixtureCatalog::Generated(games, 12, 40);
        for (CatalogGame& g : c.games) {
            // Without a picture base, every game points at the same local file. With one, game n
            // is fetched from <base>g<n>.png, the names the picture server matches.
            g.pictureAddress = pictureBase.isEmpty() ? QStringLiteral("Item/item.png")
                                                     : pictureBase + QStringLiteral("g%1.png").arg(g.id);
        }
        if (games > 0) {
            // The long first name overflows tile 0's caption, which the ellipsis check relies on.
            c.games[0].name = QStringLiteral("一个名字非常非常长的小游戏");
        }
        const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
        FixtureCatalog::Make(file, c);
        state.catalogConnection.open(file, FixtureCatalog::kPassword);
        state.skinName = QStringLiteral("默认");

        MainWindow::Services services;
        services.statistics = &statistics;
        services.messages = &messages;
        // The factory records the browser it hands out, so web stays null until the window first
        // asks for a web view.
        services.makeWebBrowser = [this](QWidget*) {
            auto browser = std::make_unique<RecordingWebBrowser>();
            web = browser.get();
            return browser;
        };
        services.setCursorPos = [this](QPoint at) { cursor.push_back(at); };
        services.endProgramOnClose = false;
        window = std::make_unique<MainWindow>(windowContext(state), services);
    }

    // Tests that change the state (server address, discovery, closed catalog) do so between
    // construction and load(), and the results show load() reads them.
    void load() {
        window->load();
        window->show();
    }
    // A release in the middle of navigation button `index`.
    void press(int index) {
        // (40, 40) is the middle of an 80 x 80 button, so both the press and the release land
        // inside it.
        window->onNavButtonPressed(index, 40, 40);
        window->onNavButtonReleased(index, 40);
    }
    QStringList visibleTilePositions() const {
        QStringList out;
        for (int i = 0; i < window->tileCount(); ++i) {
            GameTile* t = window->tileAt(i);
            // A tile counts only when it is visible within the content area and starts left of
            // that area's right edge. Parked tiles sit at x = 800, past the 768-wide area.
            if (t && t->isVisibleTo(window->contentArea()) && t->x() < window->contentArea()->width()) {
                out << QStringLiteral("%1,%2").arg(t->x()).arg(t->y());
            }
        }
        return out;
    }

    const BrowseView& view() const { return window->navigation().view(); }
    // Index of the last entry on the current page: for example 31 for a full page of 32, or 10 for
    // a search with 11 matches.
    int lastSlot() const { return int(window->navigation().page().entries.size()) - 1; }

    TempFolder dir;
    AppState state;
    RecordingStatisticsBrowser statistics;
    ScriptedMessageBoxes messages;
    RecordingWebBrowser* web = nullptr;
    std::vector<QPoint> cursor;
    std::unique_ptr<MainWindow> window;
};

TEST(MainWindowTest, LoadsIntoTheHomeViewWithTheOfflinePage) {
    Box box;
    box.load();
    EXPECT_EQ(box.view().kind, BrowseView::Kind::Home);
    EXPECT_EQ(box.window->size(), QSize(770, 570));
    EXPECT_TRUE(box.window->webContainer()->isHidden());
    // The home view shows 8 tiles in two rows of four, 142 apart across and 132 apart down.
    EXPECT_EQ(box.visibleTilePositions(), QStringList({"130,110", "272,110", "414,110", "556,110", "130,242",
                                                 "272,242", "414,242", "556,242"}));
    // Load alone sends one statistics address, the "?qd" one. With no server address it stays
    // relative.
    EXPECT_EQ(box.statistics.addresses, QStringList({"xyxtj.html?qd"}));
    // With no server address, the start page is the local error page under Resources.
    EXPECT_TRUE(box.window->startPage().endsWith(QStringLiteral("Resources/weberror/error.html")));
    EXPECT_TRUE(QFileInfo::exists(box.window->startPage()));
    // The home button is the selected one.
    EXPECT_EQ(box.window->imageButtons().selectedIndex(), 1);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(box.window->navButton(i)->geometry(), QRect(255 + 110 * i, 10, 80, 80));
    }
    // No web view until the hot view first opens; it opens once on the page chosen at load, and is
    // put away (frozen) and shown again with the hot view.
    waitUntil([] { return false; }, 300);
    EXPECT_FALSE(box.window->webViewCreated());
    box.press(1);
    ASSERT_TRUE(box.window->webViewCreated());
    EXPECT_EQ(box.web->navigated, QStringList({box.window->startPage()}));
    EXPECT_TRUE(box.web->silent());
    EXPECT_TRUE(box.web->visible);
    // Matches MainLayout::webViewGeometry for the 766 x 471 container.
    EXPECT_EQ(box.web->geometry, QRect(-3, -3, 772, 477));
    box.press(0);
    EXPECT_FALSE(box.web->visible);
    box.press(1);
    EXPECT_TRUE(box.web->visible);
    // Showing the hot view a second time navigates again to the same start page, so the list holds
    // two equal entries.
    EXPECT_EQ(box.web->navigated, QStringList({box.window->startPage(), box.window->startPage()}));
}

TEST(MainWindowTest, ServerStartPageAndStatisticsFollowTheServerUrl) {
    Box box;
    box.state.serverUrl = QStringLiteral("http://127.0.0.1:9/web/");
    box.load();
    // With a server address, the start page and every statistics address are built on it. Each
    // press below adds one address, in press order, after the "qd" one sent at load.
    EXPECT_EQ(box.window->startPage(), QStringLiteral("http://127.0.0.1:9/web/webgame.html"));
    box.press(1);
    box.press(2);
    box.press(3);
    box.press(0);
    EXPECT_EQ(box.statistics.addresses,
              QStringList({"http://127.0.0.1:9/web/xyxtj.html?qd", "http://127.0.0.1:9/web/xyxtj.html?hot",
                           "http://127.0.0.1:9/web/xyxtj.html?new", "http://127.0.0.1:9/web/xyxtj.html?pool",
                           "http://127.0.0.1:9/web/xyxtj.html?home"}));
}

// The window is on screen before discovery answers; the server's pages wait for the address.
TEST(MainWindowTest, ServerPagesWaitForDiscovery) {
    // Runs once with a server address and once with none. In both runs nothing may be sent before
    // discovery ends, and whatever address it found is used afterwards.
    for (const QString& serverUrl : {QStringLiteral("http://127.0.0.1:9/web/"), QString()}) {
        SCOPED_TRACE(serverUrl.toStdString());
        Box box;
        box.state.discoveringServer = true;
        box.load();
        box.press(1); // the hot view, opened while discovery still runs
        waitUntil([] { return false; }, 300);
        EXPECT_TRUE(box.statistics.addresses.isEmpty());
        ASSERT_TRUE(box.window->webViewCreated()) << "made when the hot view opens, blank";
        // While discovery runs, the hot view still gets its web view, showing a blank page, and no
        // statistics address is sent.
        EXPECT_EQ(box.web->navigated, QStringList({"about:blank"}));
        EXPECT_TRUE(box.window->webContainer()->isVisible());

        box.state.serverUrl = serverUrl;
        box.state.discoveringServer = false;
        // onServerAddressKnown sends the held-back addresses in order ("qd" from load, then "hot"
        // for the open view) and navigates the existing web view to the start page.
        box.window->onServerAddressKnown();
        EXPECT_EQ(box.statistics.addresses, QStringList({serverUrl + "xyxtj.html?qd", serverUrl + "xyxtj.html?hot"}));
        ASSERT_TRUE(box.window->webViewCreated());
        EXPECT_EQ(box.web->navigated, QStringList({"about:blank", box.window->startPage()}));
        if (serverUrl.isEmpty()) {
            EXPECT_TRUE(box.window->startPage().endsWith(QStringLiteral("Resources/weberror/error.html")));
        } else {
            EXPECT_EQ(box.window->startPage(), serverUrl + "webgame.html");
        }
    }
}

// Where the views put their tiles, and that the tiles a view does not use are parked.
struct GridCase {
    const char* name;
    std::function<void(Box&)> act;
    int visible;
    QStringList some; // positions that must be among the visible ones
    QString caption;
};
TEMBRISK_NAMED_CASE(GridCase)

class MainWindowGrid : public ::testing::TestWithParam<GridCase> {};

TEST_P(MainWindowGrid, PlacesAndParksTiles) {
    Box box;
    box.load();
    GetParam().act(box);
    const QStringList at = box.visibleTilePositions();
    EXPECT_EQ(at.size(), GetParam().visible) << at.join(' ').toStdString();
    for (const QString& p : GetParam().some) {
        EXPECT_TRUE(at.contains(p)) << p.toStdString();
    }
    EXPECT_EQ(box.window->listCaption(), GetParam().caption);
    // Every tile from the visible count onwards must be parked at x = 768 + 32 = 800, just outside
    // the content area.
    for (int i = GetParam().visible; i < box.window->tileCount(); ++i) {
        EXPECT_EQ(box.window->tileAt(i)->x(), 768 + 32) << i;
    }
}

// All games: 32 tiles per page in four rows, at x = 15 + 93 k (15, 108 ... 666) and y = 40 + 102 r
// (40 ... 346). Two next-batch clicks reach the third page, with 70 - 64 = 6 games at x 15 to 480.
// Returning home keeps the all-games caption text but parks slots 8 to 31.
INSTANTIATE_TEST_SUITE_P(
    Cases, MainWindowGrid,
    ::testing::Values(GridCase{"all_games_fill_four_rows", [](Box& b) { b.press(2); }, 32,
                               QStringList({"15,40", "108,40", "666,40", "15,142", "15,346", "666,346"}),
                               ">> 全部游戏 > 70款"},
                      GridCase{"categories_then_tags", [](Box& b) { b.press(3); }, 32,
                               QStringList({"15,40", "666,346"}), ">> 全部分类 > 52个分类"},
                      GridCase{"last_page_of_all_games_parks_the_rest",
                               [](Box& b) {
                                   b.press(2);
                                   b.window->onNextBatchClicked();
                                   b.window->onNextBatchClicked();
                               },
                               6, QStringList({"15,40", "480,40"}), ">> 全部游戏 > 70款"},
                      GridCase{"back_home_parks_slots_8_to_31",
                               [](Box& b) {
                                   b.press(2);
                                   b.press(0);
                               },
                               8, QStringList({"130,110", "556,242"}), ">> 全部游戏 > 70款"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowTest, CategoryTileOpensItsGamesAndTheToggleGoesBack) {
    Box box;
    box.load();
    box.press(3);
    box.window->onTileReleased(6); // category 4, after the player's three lists
    // The category view's filter is the category number as text, "4", and the pick-for-me button
    // shows for it.
    EXPECT_EQ(box.view().breadcrumb(), QStringLiteral(">> 分类4"));
    EXPECT_EQ(box.view().filter, QStringLiteral("4"));
    EXPECT_FALSE(box.window->pickForMeButton()->isHidden());
    EXPECT_TRUE(box.window->listCaption().startsWith(QStringLiteral(">> 分类4 > ")));
    // The categories button goes back to the category list and resets its breadcrumb.
    box.window->onCategoriesButtonReleased();
    EXPECT_EQ(box.view().kind, BrowseView::Kind::Categories);
    EXPECT_EQ(box.view().breadcrumb(), QStringLiteral(">> 全部分类"));
}

// The panel opens beside the tile, on the side with room, after six ticks of rest.
struct PanelCase {
    const char* name;
    int tile;
    QPoint at;
};
TEMBRISK_NAMED_CASE(PanelCase)

class MainWindowPanel : public ::testing::TestWithParam<PanelCase> {};

TEST_P(MainWindowPanel, OpensBesideTheTile) {
    Box box;
    box.load();
    box.press(2);
    box.window->onTileHovered(GetParam().tile);
    // Five ticks leave the panel hidden and the sixth opens it, as in HoverDelay.
    for (int i = 0; i < 5; ++i) {
        box.window->onHoverTimer();
    }
    EXPECT_FALSE(box.window->detailPanelVisible());
    box.window->onHoverTimer();
    ASSERT_TRUE(box.window->detailPanelVisible());
    // 310 x 220 is the panel size that MainLayout gives.
    EXPECT_EQ(box.window->detailPanelGeometry(), QRect(GetParam().at, QSize(310, 220)));
    box.window->onTileLeft(GetParam().tile);
    EXPECT_FALSE(box.window->detailPanelVisible());
}

// Tile 7 at x 666 has no room on its right, since 666 + 310 > 768, so its panel opens to the left
// at 386. Tile 24 starts the fourth row at y 346; its panel is raised to y 243, so that 243 + 220
// = 463 stays inside the 465-high content area.
INSTANTIATE_TEST_SUITE_P(Cases, MainWindowPanel,
                         ::testing::Values(PanelCase{"top_left_opens_right", 0, {107, 40}},
                                           PanelCase{"right_edge_opens_left", 7, {386, 40}},
                                           PanelCase{"bottom_edge_is_raised", 24, {107, 243}},
                                           PanelCase{"bottom_right_corner", 31, {386, 243}}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MainWindowTest, DetailPanelShowsTheGameAndLongCaptionsEndInAnEllipsis) {
    Box box;
    box.load();
    box.press(2);
    // Slot 1 on the first all-games page holds game 2; the generated catalog gives it category 2,
    // size "102 KB" and tag 2.
    box.window->showGameDetails(1);
    const QStringList texts = box.window->detailTexts();
    EXPECT_EQ(texts.value(0), QStringLiteral("游戏2"));
    EXPECT_EQ(texts.value(1), QStringLiteral("分类2"));
    EXPECT_EQ(texts.value(2), QStringLiteral("102 KB"));
    EXPECT_EQ(texts.value(3), QStringLiteral(" 标签2"));
    // Tile 0 carries the long name set in Box, so its caption is cut and ends in U+2026.
    EXPECT_TRUE(box.window->tileAt(0)->caption().endsWith(QChar(0x2026)));
}

// The old tile reports the pointer gone after the next tile started its delay: the delay stands.
TEST(MainWindowTest, ALateExitOfThePreviousTileKeepsTheNewDelay) {
    Box box;
    box.load();
    box.press(2);
    box.window->onTileHovered(2);
    box.window->onTileHovered(3);
    // The exit for tile 2 arrives after tile 3's hover and must not cancel tile 3's delay.
    box.window->onTileLeft(2);
    for (int i = 0; i < 6; ++i) {
        box.window->onHoverTimer();
    }
    EXPECT_TRUE(box.window->detailPanelVisible());
    // Slot 3 holds game 4, so the panel shows the tile hovered last.
    EXPECT_EQ(box.window->detailTexts().value(0), QStringLiteral("游戏4"));
    box.window->onTileLeft(3);
    EXPECT_FALSE(box.window->detailPanelVisible());
}

// nothing ticks while nothing changes: each timer runs only for the hover delay, the pick or a
// picture download, and stops when that is over.
TEST(MainWindowTest, TimersRunOnlyWhileTheyHaveWork) {
    Box box;
    box.load();
    box.press(2);
    auto idle = [&] {
        return !box.window->pickRunning() && !box.window->hoverDelayRunning() && !box.window->picturesDownloading();
    };
    EXPECT_TRUE(idle());

    box.window->onTileHovered(2);
    EXPECT_TRUE(box.window->hoverDelayRunning());
    for (int i = 0; i < 6; ++i) {
        box.window->onHoverTimer();
    }
    EXPECT_TRUE(box.window->detailPanelVisible());
    EXPECT_TRUE(idle()) << "the delay is over once the panel is open";
    // Hovering another tile after the panel opened starts a new delay, and leaving that tile at
    // once stops it again.
    box.window->onTileHovered(3);
    box.window->onTileLeft(3);
    EXPECT_TRUE(idle()) << "leaving a tile drops its delay";

    box.window->onPickForMeClicked();
    EXPECT_TRUE(box.window->pickRunning());
    // The pick stops by itself before 40 ticks; the bound only keeps the loop from running
    // forever.
    for (int i = 0; i < 40 && box.window->pickRunning(); ++i) {
        box.window->onPickTimer();
    }
    EXPECT_TRUE(idle());
}

TEST(MainWindowTest, NoPanelOutsideGameLists) {
    Box box;
    box.load();
    // Hovers in the home view and in the categories view start no delay, so ten ticks never open
    // the panel.
    box.window->onTileHovered(2); // home view
    box.press(3);
    box.window->onTileHovered(2); // categories
    for (int i = 0; i < 10; ++i) {
        box.window->onHoverTimer();
    }
    EXPECT_FALSE(box.window->detailPanelVisible());
}

TEST(MainWindowTest, RandomPickJumpsThirtyTwoTimesOverTheShownTiles) {
    Box box(1);
    box.load();
    box.press(2); // the only game, in slot 0
    box.window->onPickForMeClicked();
    for (int i = 0; i < 40 && box.window->pickRunning(); ++i) {
        box.window->onPickTimer();
    }
    EXPECT_FALSE(box.window->pickRunning());
    // With one game there is only one tile, so all 32 cursor jumps go to its middle: content-area
    // point (15 + 40, 40 + 40), mapped to global coordinates.
    ASSERT_EQ(box.cursor.size(), 32u);
    const QPoint expected = box.window->contentArea()->mapToGlobal(QPoint(15 + 40, 40 + 40));
    for (const QPoint& p : box.cursor) {
        EXPECT_EQ(p, expected);
    }
}

TEST(MainWindowTest, ClosedCatalogShowsEmptyGridsAndStaysUsable) {
    Box box(0);
    // With the catalog closed, the game and category lists are empty, but the home view still lays
    // out its 8 tiles and the category caption shows a count of 0.
    box.state.catalogConnection.close();
    box.load();
    box.press(2);
    EXPECT_TRUE(box.visibleTilePositions().isEmpty());
    box.press(3);
    EXPECT_TRUE(box.window->listCaption().contains(QStringLiteral(" 0")));
    box.press(0);
    EXPECT_EQ(box.visibleTilePositions().size(), 8);
}

TEST(MainWindowTest, MaximiseIsCancelledAndTheHintFollowsThePointer) {
    Box box;
    box.load();
    using CaptionButton = FrameLayout::CaptionButton;
    for (CaptionButton button : {CaptionButton::Close, CaptionButton::Minimize, CaptionButton::Help}) {
        bool cancel = false;
        // Only Maximize sets cancel; Close, Minimize and Help leave it false.
        box.window->onCaptionButtonClicked(button, QPoint(), cancel);
        EXPECT_FALSE(cancel);
    }
    bool cancel = false;
    box.window->onCaptionButtonClicked(CaptionButton::Maximize, QPoint(), cancel);
    EXPECT_TRUE(cancel);

    // (10, 10) lies inside nav button 2, so its hint shows; (-1, -1) lies outside, which hides the
    // bubble.
    box.window->onNavButtonHovered(2, Qt::NoButton, 10, 10);
    EXPECT_EQ(box.window->hintText(), QStringLiteral("热门单机小游戏大全"));
    EXPECT_FALSE(box.window->hintBubble()->isHidden());
    box.window->onNavButtonHovered(2, Qt::NoButton, -1, -1);
    EXPECT_TRUE(box.window->hintBubble()->isHidden());
}

// --- The picture chain against a loopback server ------------------------------------------------

class PictureServer {
  public:
    PictureServer() {
        // Serves /pictures/g<n>.png with the same red PNG every time. Each request is recorded
        // under the mutex, because the server answers on its own threads while the test reads the
        // list.
        server.Http().Get(R"(/pictures/(g\d+\.png))",
                          [this](const httplib::Request& req, httplib::Response& res) {
                              const std::string name = req.matches[1];
                              const int n = std::stoi(name.substr(1));
                              {
                                  std::lock_guard<std::mutex> lock(mutex);
                                  asked.push_back(name);
                              }
                              // Held pictures wait for the test (or 10 s) before they are answered.
                              for (int i = 0; i < 2000 && n <= holdUpTo && !released; ++i) {
                                  std::this_thread::sleep_for(std::chrono::milliseconds(5));
                              }
                              res.set_content(std::string(png.constData(), size_t(png.size())), "image/png");
                          });
        server.Start();
    }
    // Setting released ends the wait of any handler that is still holding.
    ~PictureServer() { released = true; }
    std::vector<std::string> askedSorted() {
        std::lock_guard<std::mutex> lock(mutex);
        std::vector<std::string> names = asked;
        std::sort(names.begin(), names.end());
        return names;
    }

    LoopbackServer server;
    QByteArray png = pngBytes(QColor(200, 30, 30));
    std::atomic<int> holdUpTo{0};
    std::atomic<bool> released{false};
    std::mutex mutex;
    std::vector<std::string> asked;
};

bool tileHasPicture(MainWindow& w, int slot) {
    // Looks only at the tile's picture slot 0.
    return w.tileAt(slot) && w.tileAt(slot)->pictureSlot(0).hasPicture();
}

int tilesWithPictures(MainWindow& w, int count) {
    int n = 0;
    for (int i = 0; i < count; ++i) {
        n += tileHasPicture(w, i);
    }
    return n;
}

// A picture still on its way holds back none of the others: each shows on its tile when it arrives.
TEST(MainWindowPictureChain, EachPictureShowsOnItsTileAsItArrives) {
    PictureServer pictures;
    // Only g1 is held (holdUpTo is 1), so tiles 1 and 2 get their pictures while tile 0 still
    // waits.
    pictures.holdUpTo = 1;
    Box box(3, pictures.server.Url(QStringLiteral("pictures/")));
    box.load();
    box.press(2);
    waitUntil([&] { return tileHasPicture(*box.window, 1) && tileHasPicture(*box.window, 2); });
    EXPECT_EQ(tilesWithPictures(*box.window, 3), 2);
    EXPECT_FALSE(tileHasPicture(*box.window, 0));
    EXPECT_TRUE(box.window->picturesDownloading());

    pictures.released = true;
    waitUntil([&] { return tileHasPicture(*box.window, 0) && !box.window->picturesDownloading(); });
    EXPECT_EQ(tilesWithPictures(*box.window, 3), 3);
    EXPECT_EQ(pictures.askedSorted(), (std::vector<std::string>{"g1.png", "g2.png", "g3.png"}));
    // Finished pictures are cached under Resources/img, keeping their server names.
    EXPECT_TRUE(QFileInfo::exists(box.state.appPath + QStringLiteral("Resources/img/g3.png")));
    EXPECT_FALSE(box.window->picturesDownloading());
}

// "换一批" while the first page's pictures are on their way: the new page's pictures are asked for at
// once, the old ones are dropped and never reach a tile or the cache.
TEST(MainWindowPictureChain, AViewSwitchMidDownloadStartsTheNewPageCleanly) {
    PictureServer pictures;
    pictures.holdUpTo = 32;
    Box box(40, pictures.server.Url(QStringLiteral("pictures/")));
    box.load();
    box.press(2); // games 1..32, each held by the server
    // All 32 first-page pictures are held. Once four requests have arrived, downloads are under
    // way, and no further first-page request is made while those four are held.
    waitUntil([&] { return pictures.askedSorted().size() == 4; });
    box.window->onNextBatchClicked(); // games 33..40
    // Tiles 0 to 7 of the new page must all get pictures even though g1 to g4 are still held by
    // the server.
    waitUntil([&] { return tilesWithPictures(*box.window, 8) == 8 && !box.window->picturesDownloading(); }, 8000);
    EXPECT_EQ(tilesWithPictures(*box.window, 8), 8);
    pictures.released = true;
    QTest::qWait(200); // the old answers come now, to nobody
    // Sorted as strings, g4 comes after g39 and g40 comes after g4. Only g1 to g4 of the first
    // page ever reached the server.
    EXPECT_EQ(pictures.askedSorted(),
              (std::vector<std::string>{"g1.png", "g2.png", "g3.png", "g33.png", "g34.png", "g35.png", "g36.png",
                                        "g37.png", "g38.png", "g39.png", "g4.png", "g40.png"}));
    // g1 was answered after the switch and was dropped, so nothing was cached for it.
    EXPECT_FALSE(QFileInfo::exists(box.state.appPath + QStringLiteral("Resources/img/g1.png")));
}

} // namespace

TEST(MainWindowTest, SearchFieldShowsMatchesAfterThePauseAndEscGoesBack) {
    Box box;
    box.load();
    QLineEdit* field = box.window->searchField();
    EXPECT_TRUE(field->isHidden());
    box.press(2);
    ASSERT_FALSE(field->isHidden());
    // The field is hidden in the home view and appears for game lists at 220 x 28.
    EXPECT_EQ(field->size(), QSize(220, 28));

    field->setText(QStringLiteral("游戏6"));
    // Search runs only after a pause, so setText merely marks it pending.
    EXPECT_TRUE(box.window->searchPending());
    waitUntil([&] { return !box.window->searchPending(); });
    EXPECT_EQ(box.window->listCaption(), QStringLiteral(">> 搜索：游戏6 > 11款")); // 6 and 60..69
    EXPECT_TRUE(box.window->listCaptionVisible());
    // The 11 matches leave 10 as the last slot, and slot 1 holds game 60, the first match after
    // game 6.
    EXPECT_EQ(box.lastSlot(), 10);
    EXPECT_EQ(box.window->tileAt(1)->id(), 60);
    EXPECT_TRUE(box.window->emptyNotice().isEmpty());

    field->setText(QStringLiteral("没有的"));
    waitUntil([&] { return !box.window->searchPending(); });
    EXPECT_EQ(box.window->emptyNotice(), QStringLiteral("没有找到相关游戏"));
    // With no matches, the empty notice shows and the pick-for-me button hides.
    EXPECT_TRUE(box.window->pickForMeButton()->isHidden());

    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    // Escape clears the text, cancels any pending search and returns to the plain all-games list,
    // with its full page of 32 (last slot 31) and no caption.
    QCoreApplication::sendEvent(field, &esc);
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(box.window->searchPending());
    EXPECT_EQ(box.view().kind, BrowseView::Kind::AllGames);
    EXPECT_FALSE(box.window->listCaptionVisible());
    EXPECT_TRUE(box.window->emptyNotice().isEmpty());
    EXPECT_EQ(box.lastSlot(), 31);

    box.press(3); // the categories have no field
    EXPECT_TRUE(field->isHidden());
}

// What the home view does not show (the search field, the detail panel) is made by the first view
// that needs it, never for the home view alone; a key finds it all the same.
TEST(MainWindowTest, TheSearchFieldAndDetailPanelWaitForTheFirstList) {
    Box box;
    box.load();
    bool firstFrame = false;
    QObject::connect(box.window.get(), &MainWindow::firstFrameShown, [&] { firstFrame = true; });
    waitUntil([&] { return firstFrame; });
    QTest::qWait(50);
    // Even after the first frame and 50 ms more, neither the field nor the panel has been made.
    EXPECT_EQ(box.window->findChild<QLineEdit*>(), nullptr);
    EXPECT_EQ(box.window->findChild<DetailPanel*>(), nullptr);
    EXPECT_FALSE(box.window->detailPanelVisible());

    box.press(3); // the categories
    QLineEdit* field = box.window->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_TRUE(field->isHidden());
    // The field is placed at (340, 11) in the window while it is still hidden.
    EXPECT_EQ(field->geometry(), QRect(340, 11, 220, 28));
    ASSERT_NE(box.window->findChild<DetailPanel*>(), nullptr);
    EXPECT_TRUE(box.window->findChild<DetailPanel*>()->isHidden());
}

TEST(MainWindowTest, AKeyBeforeTheFirstFrameFindsTheSearchField) {
    Box box;
    box.load();
    ASSERT_EQ(box.window->findChild<QLineEdit*>(), nullptr);
    // The key goes to the focus widget, or to the window when nothing has focus. It makes the
    // field, switches to all games and moves the focus into the field.
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : box.window.get();
    QKeyEvent slash(QEvent::KeyPress, Qt::Key_Slash, Qt::NoModifier, QStringLiteral("/"));
    QCoreApplication::sendEvent(target, &slash);
    QLineEdit* field = box.window->findChild<QLineEdit*>();
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(box.view().kind, BrowseView::Kind::AllGames);
    EXPECT_FALSE(field->isHidden());
    EXPECT_EQ(field->geometry(), QRect(340, 11, 220, 28));
    EXPECT_EQ(box.window->focusWidget(), field);
}

TEST(MainWindowTest, LongSearchTextIsCutBetweenCharactersAndItsCaptionEndsLeftOfTheField) {
    Box box;
    box.load();
    box.press(2);
    QLineEdit* field = box.window->searchField();
    const QString face = QString::fromUcs4(U"\U0001F600"); // two UTF-16 units
    field->setText(QString(39, 'a') + face + QStringLiteral("bc"));
    // A two-unit character that would not fit whole is dropped together with the rest rather than
    // split, so only the 39 "a"s remain.
    EXPECT_EQ(field->text(), QString(39, 'a'));

    field->setText(QString(40, QChar(0x957F))); // 长
    waitUntil([&] { return !box.window->searchPending(); });
    const QString caption = box.window->listCaption();
    EXPECT_TRUE(caption.startsWith(QStringLiteral(">> 搜索："))) << caption.toStdString();
    EXPECT_TRUE(caption.endsWith(QStringLiteral(" > 0款"))) << caption.toStdString();
    QLabel* label = nullptr;
    // Finds the caption label by its text among the visible QLabels in the content area.
    for (QLabel* l : box.window->contentArea()->findChildren<QLabel*>()) {
        if (l->text() == caption && !l->isHidden()) {
            label = l;
        }
    }
    ASSERT_NE(label, nullptr);
    // The label's right edge must lie left of the field's left edge, so a long caption never runs
    // under the field.
    EXPECT_LT(label->geometry().right(), field->geometry().left());
}

TEST(MainWindowTest, TileMenuMarksAFavouriteThatTheCategoriesPageLists) {
    Box box;
    box.load();
    box.press(2);
    // Slot 4 on the first all-games page holds game 5, the id expected in the favourites.
    box.window->onTileContextMenu(4, QPoint(100, 100));
    QMenu* menu = box.window->tileMenu();
    ASSERT_TRUE(menu->isVisible());
    const QList<QAction*> actions = menu->actions();
    ASSERT_EQ(actions.size(), 3); // 收藏, separator, 开始游戏
    EXPECT_EQ(actions[0]->text(), QStringLiteral("收藏"));
    EXPECT_EQ(actions[2]->text(), QStringLiteral("开始游戏"));
    actions[0]->trigger();
    menu->hide();
    EXPECT_EQ(box.window->myGames().favourites(), std::vector<qint32>{5});

    box.press(3);
    // The categories page lists the player's own lists first, with favourites in slot 1; releasing
    // that tile opens a list holding only game 5.
    EXPECT_EQ(box.window->tileAt(0)->caption(), QStringLiteral("最近玩过"));
    EXPECT_EQ(box.window->tileAt(1)->caption(), QStringLiteral("我的收藏"));
    box.window->onTileReleased(1);
    EXPECT_EQ(box.window->listCaption(), QStringLiteral(">> 我的收藏 > 1款"));
    EXPECT_EQ(box.window->tileAt(0)->id(), 5);

    box.window->onTileContextMenu(0, QPoint(100, 100));
    // For a game already marked, the first action carries the removal text. Triggering it empties
    // the favourites list, which then shows its hint as the empty notice.
    EXPECT_EQ(menu->actions()[0]->text(), QStringLiteral("取消收藏"));
    menu->actions()[0]->trigger();
    menu->hide();
    EXPECT_EQ(box.window->emptyNotice(), QStringLiteral("还没有收藏游戏：在游戏上点右键，选“收藏”"));
}
