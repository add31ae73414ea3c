#include "main_window/MainWindow.h"

#include "app/WindowContext.h"
#include "browse/Navigation.h"
#include "catalog/OfflinePlay.h"
#include "controls/GameTile.h"
#include "player/PlayerWindow.h"
#include "support/FixtureCatalog.h"
#include "support/RecordingStatisticsBrowser.h"
#include "support/RecordingWebBrowser.h"
#include "support/TempFolder.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// A program folder with 40 catalog games, game 3 downloaded and one card game (二十一点) shipped,
// and the main window on it after discovery found no server.
class OfflineBox {
public:
    OfflineBox() {
        state.appPath = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        const QString file = dir.File(QStringLiteral("Resources/Vellorin.ocx"));
        FixtureCatalog::Make(file, FixtureCatalog::Generated(40, 3, 3));
        state.catalogConnection.open(file, FixtureCatalog::kPassword);
        state.skinName = QStringLiteral("默认");
        dir.write(QStringLiteral("game/3/游戏3.swf"), "FWS-downloaded");
        dir.write(QStringLiteral("cards/blackjack.swf"), "FWS-shipped");
        MainWindow::Services services;
        services.statistics = &statistics;
        services.makeWebBrowser = [](QWidget*) { return std::make_unique<RecordingWebBrowser>(); };
        services.setCursorPos = [](QPoint) {};
        services.endProgramOnClose = false;
        window = std::make_unique<MainWindow>(windowContext(state), services);
        window->load();
        window->show();
        state.serverUrl = QStringLiteral("http://127.0.0.1:1/web/");
        state.offline = true;
        window->onServerAddressKnown();
    }
    ~OfflineBox() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (qobject_cast<PlayerWindow*>(w)) {
                w->close();
            }
        }
    }

    void press(int index) {
        window->onNavButtonPressed(index, 40, 40);
        window->onNavButtonReleased(index, 40);
    }
    // The captions of the tiles on show that are drawn faded.
    QStringList dimmed() const {
        QStringList out;
        for (size_t n = 0; n < window->navigation().page().entries.size(); ++n) {
            if (window->tileAt(int(n))->content().dimmed) {
                out << window->tileAt(int(n))->caption();
            }
        }
        return out;
    }
    static PlayerWindow* player() {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (auto* p = qobject_cast<PlayerWindow*>(w); p && p->isVisible()) {
                return p;
            }
        }
        return nullptr;
    }

    TempFolder dir;
    AppState state;
    RecordingStatisticsBrowser statistics;
    std::unique_ptr<MainWindow> window;
};

TEST(OfflineWindow, SaysSoFadesWhatCannotPlayAndListsTheDownloadedGames) {
    OfflineBox box;
    EXPECT_EQ(box.window->offlineNoticeText(), QStringLiteral("离线模式"));
    // The home view: only the shipped card game plays.
    EXPECT_EQ(box.dimmed(),
              QStringList({"二十四点", "翻牌配对", "猜大小", "接龙", "空当接龙", "蜘蛛纸牌", "红心大战"}));

    box.press(2);
    QStringList expected;
    for (int id = 1; id <= 32; ++id) {
        if (id != 3) {
            expected << QStringLiteral("游戏%1").arg(id);
        }
    }
    EXPECT_EQ(box.dimmed(), expected);
    EXPECT_EQ(box.window->offlineNoticeText(), QStringLiteral("离线模式")) << "in every view";

    box.press(3);
    EXPECT_EQ(box.window->tileAt(2)->caption(), QStringLiteral("已下载"));
    box.window->onTileReleased(2);
    EXPECT_EQ(box.window->listCaption(), QStringLiteral(">> 已下载 > 1款"));
    EXPECT_EQ(box.window->tileAt(0)->id(), 3);
    EXPECT_TRUE(box.dimmed().isEmpty());

    // Back online (the network came back), nothing is faded and the notice goes.
    box.state.offline = false;
    box.window->showOfflineState();
    EXPECT_EQ(box.window->offlineNoticeText(), QString());
    box.press(2);
    EXPECT_TRUE(box.dimmed().isEmpty());
}

TEST(OfflineWindow, AGameWithNothingOnDiskSaysItNeedsTheNetworkAndACardGamePlaysFromTheProgramFolder) {
    OfflineBox box;
    box.press(2);
    box.window->onTileDoubleClicked(0); // 游戏1, never downloaded
    PlayerWindow* waiting = OfflineBox::player();
    ASSERT_NE(waiting, nullptr);
    EXPECT_TRUE(waiting->game().needsNetwork);
    EXPECT_TRUE(waiting->downloadBar()->isHidden());
    EXPECT_FALSE(waiting->gameDownload()->busy());
    EXPECT_TRUE(waiting->instructionsPanel()->isVisible());
    const auto* text = waiting->instructionsPanel()->findChild<QPlainTextEdit*>();
    ASSERT_NE(text, nullptr);
    EXPECT_TRUE(text->toPlainText().startsWith(OfflinePlay::kNeedsNetwork))
        << text->toPlainText().toStdString();
    waiting->close();

    box.press(0);
    box.window->onTileDoubleClicked(0); // 二十一点, shipped
    PlayerWindow* playing = OfflineBox::player();
    ASSERT_NE(playing, nullptr);
    EXPECT_FALSE(playing->game().needsNetwork);
    EXPECT_TRUE(QTest::qWaitFor([&] { return playing->mode() == PlayerWindow::Mode::SwfPlaying; }, 5000));
    EXPECT_EQ(box.dir.read(QFileInfo(playing->swfFile()).absoluteFilePath().mid(box.dir.path().size() + 1)),
              QByteArray("FWS-shipped"));
}

TEST(OfflineWindow, TheHotPageIsMutedWhileAGamePlays) {
    OfflineBox box;
    box.press(1);
    auto* hot = static_cast<RecordingWebBrowser*>(box.window->webView());
    ASSERT_NE(hot, nullptr);
    EXPECT_FALSE(hot->muted);
    box.press(0);
    box.window->onTileDoubleClicked(0);
    PlayerWindow* player = OfflineBox::player();
    ASSERT_NE(player, nullptr);
    EXPECT_TRUE(hot->muted);
    player->close();
    EXPECT_FALSE(hot->muted);
}

} // namespace
