#include "app/WindowContext.h"
#include "update/ReleaseStatement.h"
#include "update/SelfUpdate.h"
#include "update/UpdateSignature.h"
#include "main_window/MainWindow.h"
#include "main_window/OfflinePage.h"
#include "platform/MessageBoxes.h"
#include "support/RecordingStatisticsBrowser.h"
#include "support/RecordingWebBrowser.h"
#include "support/LoopbackServer.h"
#include "support/TempFolder.h"
#include "support/RunEventsUntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

// The main window without a catalog, on a server address, with recording doubles.
class OnlineBox {
  public:
    explicit OnlineBox(const QString& serverUrl) {
        state.appPath = QDir(dir.path()).absolutePath() + QLatin1Char('/');
        state.serverUrl = serverUrl;
        state.skinName = QStringLiteral("默认");
        MainWindow::Services services;
        services.statistics = &statistics;
        services.messages = &messages;
        services.makeWebBrowser = [this](QWidget*) {
            auto browser = std::make_unique<RecordingWebBrowser>();
            web = browser.get();
            return browser;
        };
        services.setCursorPos = [](QPoint) {};
        services.endProgramOnClose = false;
        services.openUrl = [this](const QUrl& url) { opened.append(url.toString()); };
        services.launchInstaller = [this](const QString& program, const QStringList&) {
            launched.append(program);
            return true;
        };
        services.quitForUpdate = [this] { ++quits; };
        window = std::make_unique<MainWindow>(windowContext(state), services);
        window->load();
        window->show();
        // The hot button makes the web view.
        window->onNavButtonPressed(1, 40, 40);
        window->onNavButtonReleased(1, 40);
    }

    TempFolder dir;
    AppState state;
    RecordingStatisticsBrowser statistics;
    ScriptedMessageBoxes messages;
    RecordingWebBrowser* web = nullptr;
    QStringList opened;
    QStringList launched;
    int quits = 0;
    std::unique_ptr<MainWindow> window;
};

TEST(HotViewWindowTest, LinksLeaveThroughTheDesktopAndTheViewKeepsItsPage) {
    OnlineBox box(QStringLiteral("http://127.0.0.1:9/web/"));
    ASSERT_NE(box.web, nullptr);
    const QString start = QStringLiteral("http://127.0.0.1:9/web/webgame.html");
    EXPECT_EQ(box.web->current, start);
    EXPECT_FALSE(box.web->pageNavigates(QStringLiteral("http://example.test/game.html")));
    EXPECT_FALSE(box.web->pageNavigates(QStringLiteral("http://127.0.0.1:9/web/WebGame.html")));
    EXPECT_FALSE(box.web->pageNavigates(QStringLiteral("file:///etc/passwd")));
    EXPECT_FALSE(box.web->pageNavigates(QStringLiteral("javascript:alert(1)")));
    EXPECT_FALSE(box.web->pageNavigates(QStringLiteral("http://user:pw@example.test/")));
    EXPECT_EQ(box.opened, QStringList({QStringLiteral("http://example.test/game.html"),
                                       QStringLiteral("http://127.0.0.1:9/web/WebGame.html")}));
    EXPECT_EQ(box.web->current, start);

    // A page the view keeps may replace the page; the hot button brings the recommendation back.
    EXPECT_TRUE(box.web->pageNavigates(QStringLiteral("about:blank")));
    box.window->onNavButtonPressed(1, 40, 40);
    box.window->onNavButtonReleased(1, 40);
    EXPECT_EQ(box.web->current, start);
}

TEST(HotViewWindowTest, OfflinePageGoesToTheDataFolderWhenTheProgramFolderIsReadOnly) {
    TempFolder program;
    TempFolder data;
    program.write(QStringLiteral("Resources/weberror/bg.gif"), "GIF89a");
    program.write(QStringLiteral("Resources/weberror/metro_bg.png"), "PNG");
    // A folder where the page would go stands in for a program folder that cannot be written (root
    // writes through permissions).
    program.write(QStringLiteral("Resources/weberror/error.html/busy"), "");
    const QString appPath = program.path() + QLatin1Char('/');
    const QString page = OfflinePage::write(appPath, data.path());
    EXPECT_EQ(page, data.File(QStringLiteral("weberror/error.html")));
    EXPECT_TRUE(data.read(QStringLiteral("weberror/error.html")).contains("bg.gif"));
    EXPECT_EQ(data.read(QStringLiteral("weberror/bg.gif")), QByteArray("GIF89a"));
    EXPECT_EQ(data.read(QStringLiteral("weberror/metro_bg.png")), QByteArray("PNG"));
}

TEST(HotViewWindowTest, UpdateNoticeShowsTheDownloadAndTheVerifiedInstallerStarts) {
    QFile keyFile(QStringLiteral(TEMBRISK_SOURCE_DIR "/content/keys/demo-update.key"));
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    const QByteArray installer(50000, 'i');
    const QByteArray key = keyFile.readAll().trimmed();
    const QByteArray signature = *UpdateSignature::sign(installer, key, nullptr);
    const QByteArray statement = *ReleaseStatement::make(
        {QStringLiteral("9.9.9"), installer.size(), QCryptographicHash::hash(installer, QCryptographicHash::Sha256)},
        key, nullptr);
    LoopbackServer server;
    server.Http().Get("/web/update.xml", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("Revision=9.9.9#UpdateSteup=setup.bin#", "text/plain");
    });
    server.Http().Get("/web/setup.bin", [installer](const httplib::Request&, httplib::Response& res) {
        res.set_content(installer.toStdString(), "application/octet-stream");
    });
    server.Http().Get("/web/setup.bin.sig", [signature](const httplib::Request&, httplib::Response& res) {
        res.set_content(signature.toStdString(), "text/plain");
    });
    server.Http().Get("/web/setup.bin.release", [statement](const httplib::Request&, httplib::Response& res) {
        res.set_content(statement.toStdString(), "text/plain");
    });
    server.Start();
    OnlineBox box(server.Url(QStringLiteral("web/")));
    box.window->checkForUpdate();
    runEventsUntil([&] { return box.quits > 0; }, 10000);
    EXPECT_EQ(box.quits, 1);
    ASSERT_EQ(box.launched.size(), 1);
    EXPECT_EQ(box.launched[0], box.dir.File(QStringLiteral("update/setup.bin")));
    ASSERT_EQ(box.messages.shown.size(), 1U);
    EXPECT_EQ(box.messages.shown[0].text, SelfUpdate::kRestartText);
    const auto labels = box.window->findChildren<QLabel*>();
    const bool shown = std::any_of(labels.begin(), labels.end(), [](QLabel* l) {
        return l->text() == SelfUpdate::kProgressText + QStringLiteral("100%") && l->isVisibleTo(l->window());
    });
    EXPECT_TRUE(shown);
}

} // namespace
