/*
 * Drives PlayerWindow and GameLauncher end to end against a loopback HTTP server, a temporary
 * folder and recording fakes. The fakes stand in for the SWF view, the web browser, the desktop's
 * URL opener, the file chooser and the save store. Every test builds its window through open(),
 * which waits out the off-thread check of a kept file. A test then acts through the window's
 * inputs or the fakes' callbacks and checks the mode, the files under game/5, the fakes' records
 * and the server's request count. GameLauncherTest adds a one-game catalog on top of the same
 * fixture.
 */
#include "player/GameLauncher.h"
#include "player/PlayerWindow.h"
#include "player/MovieFailurePanel.h"
#include "player/SaveArchive.h"
#include "platform/SwfView.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/GameFileCheck.h"
#include "net/Downloader.h"
#include "controls/ProgressBar.h"
#include "platform/BgrColor.h"
#include "support/RecordingWebBrowser.h"
#include "support/FixtureCatalog.h"
#include "support/LoopbackServer.h"
#include "support/QtPrinters.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QAction>
#include <QDir>
#include <QMenu>
#include <QScreen>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <thread>

namespace {

// Records what the window asks of the SWF engine instead of running one. Tests fire the view's
// callbacks movieFailed, fullScreenRequested and navigationRequested to act as the engine would,
// and read its movieOptions.
class RecordingSwfView final : public SwfView {
public:
    explicit RecordingSwfView(QWidget* parent) : widget_(new QWidget(parent)) {}
    // The window may already have destroyed the widget as its child. The QPointer is then null and
    // the delete does nothing.
    ~RecordingSwfView() override { delete widget_.data(); }
    QWidget* widget() override { return widget_; }
    void setSilent(bool silent) override { silent_ = silent; }
    void playMovie(const QString& path) override {
        movie_ = path;
        QFile file(path);
        // The bytes are read at once, so a test can compare what was played even after the file is
        // removed; an unreadable file plays as empty.
        played = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString movie() const override { return movie_; }
    void setSaveName(const QString& name) override { saveName = name; }
    void setSound(double g, bool m) override {
        gain = g;
        muted = m;
    }
    void setPaused(bool p) override { paused = p; }
    void restart() override { ++restarts; }
    void leaveFullScreen() override { ++leftFullScreen; }
    QByteArray played;
    bool silent_ = false;
    QString saveName;
    // -1 shows setSound was never called.
    double gain = -1;
    bool muted = false;
    bool paused = false;
    int restarts = 0;
    int leftFullScreen = 0;

private:
    QPointer<QWidget> widget_;
    QString movie_;
};

// Starts with FWS. In the tests a download of only "FW" is refused, while a kept "FWS-but-broken"
// still plays.
const QByteArray kMovie = QByteArrayLiteral("FWS\x0a-new-movie-bytes");

class PlayerWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Both folder fields point at the temporary folder with a trailing slash, so kept games
        // land under folder/game/ and the settings in Config.Dat there.
        context = {folder.path() + "/", folder.path() + "/", QString(), folder.File("Config.Dat")};
        // ID "5" gives the game/5 folder; open() fills in the address.
        game = CurrentGame{"二十一点", "操作说明:点击", "简介", QString(), "5"};
        server.Http().Get("/swf/blackjack.swf", [this](const httplib::Request&, httplib::Response& res) {
            // Runs on the server's thread before the reply, so a test can change the folder while
            // the download is under way.
            if (beforeReply) {
                beforeReply();
            }
            res.set_content(kMovie.toStdString(), "application/x-shockwave-flash");
        });
        server.Http().Get("/swf/levels/one.txt", [this](const httplib::Request&, httplib::Response& res) {
            if (level.empty()) {
                res.status = 404;
            } else {
                res.set_content(level, "text/plain");
            }
        });
        server.Http().Get("/swf/changing.swf", [this](const httplib::Request&, httplib::Response& res) {
            res.set_content(changing, "application/x-shockwave-flash");
        });
        server.Http().Get("/swf/stall.swf", [this](const httplib::Request&, httplib::Response& res) {
            res.set_chunked_content_provider(
                "application/x-shockwave-flash", [this](size_t, httplib::DataSink& sink) {
                    // Sends three bytes and then holds the reply open until released, so the
                    // download stays in progress. TearDown sets released so the server can stop.
                    sink.write("FWS", 3);
                    while (!released) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    sink.done();
                    return true;
                });
        });
        server.Start();
    }
    void TearDown() override {
        // Releasing first lets a stalled reply end, so server.Stop does not wait on it.
        released = true;
        delete window.data();
        server.Stop();
    }

    PlayerWindow* open(const QString& address) {
        game.address = address;
        window = new PlayerWindow(context, game, services());
        // Kept files are checked off the window thread first; a kept game then plays, a missing
        // one starts downloading.
        (void)QTest::qWaitFor(
            [&] {
                // Done when there is no download job, or it is idle, or it is fetching. A timeout
                // is ignored, and the test's own checks then fail.
                const GameDownload* job = window->gameDownload();
                return !job || !job->busy() || job->fetching();
            },
            5000);
        return window;
    }
    // The factories keep raw pointers to the last views they made in swf and browser; the window
    // owns the views. The opener records addresses in opened. The chooser answers at once:
    // exportFile when saving, importFile otherwise. The store loads stored as JSON, and saves by
    // replacing any entry with the same key.
    PlayerWindow::Services services() {
        return {[this](QWidget* p) {
                    auto view = std::make_unique<RecordingSwfView>(p);
                    swf = view.get();
                    return view;
                },
                [this](QWidget*) {
                    auto web = std::make_unique<RecordingWebBrowser>();
                    browser = web.get();
                    return web;
                },
                [this](const QUrl& url) { opened << url.toString(); },
                folder.File("Pictures"),
                [this](bool save, const QString&, std::function<void(const QString&)> chosen) {
                    chosen(save ? exportFile : importFile);
                },
                GameSaves::Store{[this](std::function<void(bool, const QByteArray&)> done) {
                                     done(true, SaveArchive::toJson(stored));
                                 },
                                 [this](const QByteArray& json, std::function<void(bool)> done) {
                                     for (const SaveArchive::Entry& e : SaveArchive::fromJson(json)) {
                                         stored.removeIf(
                                             [&](const SaveArchive::Entry& old) { return old.key == e.key; });
                                         stored.append(e);
                                     }
                                     done(true);
                                 }}};
    }
    QString swfFile() const { return folder.File("game/5/二十一点.swf"); }
    bool waitForMode(PlayerWindow::Mode mode) {
        // The QPointer check stops at a deleted window instead of touching it.
        return QTest::qWaitFor([&] { return window && window->mode() == mode; }, 5000);
    }

    TempFolder folder;
    PlayerWindow::Context context;
    CurrentGame game;
    LoopbackServer server;
    std::function<void()> beforeReply;
    std::string changing; // what /swf/changing.swf serves, always with status 200
    std::string level;    // what /swf/levels/one.txt serves; empty: 404
    std::atomic<bool> released{false};
    QPointer<PlayerWindow> window;
    RecordingSwfView* swf = nullptr;
    RecordingWebBrowser* browser = nullptr;
    QStringList opened;               // addresses handed to the desktop's browser
    QString exportFile, importFile;   // what the file chooser answers
    QList<SaveArchive::Entry> stored; // the saves "in the web profile"
};

TEST_F(PlayerWindowTest, CachedGameStartsWithoutDownload) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    // A kept file plays straight after open, with the panel and bar hidden, no request, and the
    // 800x600 design size.
    EXPECT_EQ(w->mode(), PlayerWindow::Mode::SwfPlaying);
    EXPECT_EQ(swf->movie(), swfFile());
    EXPECT_TRUE(swf->silent_);
    EXPECT_FALSE(w->instructionsPanel()->isVisibleTo(w));
    EXPECT_FALSE(w->downloadBar()->isVisibleTo(w));
    EXPECT_TRUE(server.Requests().empty());
    EXPECT_EQ(w->windowTitle(), "二十一点");
    EXPECT_EQ(w->size(), QSize(800, 600));
    EXPECT_EQ(w->panelHeading()->text(), "二十一点");
    EXPECT_EQ(w->detailsLabel()->text(), "详情");
    EXPECT_EQ(w->closePanelButton()->toolTip(), "关闭");
    EXPECT_EQ(w->closePanelButton()->cursor().shape(), Qt::PointingHandCursor);
    // The text is panelText of the fixture's introduction and instructions.
    EXPECT_EQ(w->instructionsText(), "简介\r\n\r\n操作说明:\r\n    点击");
}

TEST_F(PlayerWindowTest, MissingGameIsDownloadedThenPlayed) {
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    EXPECT_EQ(w->mode(), PlayerWindow::Mode::SwfDownloading);
    EXPECT_TRUE(w->instructionsPanel()->isVisibleTo(w));
    EXPECT_TRUE(w->downloadBar()->isVisibleTo(w));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(w->downloadBar()->value(), 100);
    EXPECT_FALSE(w->downloadBar()->isVisibleTo(w));
    EXPECT_TRUE(w->instructionsPanel()->isVisibleTo(w)) << "the panel stays until the player closes it";
    EXPECT_EQ(swf->played, kMovie);
    // Only the finished file remains, hidden entries included, so no partial download is left
    // behind.
    EXPECT_EQ(QDir(folder.File("game/5")).entryList(QDir::Files | QDir::Hidden), QStringList{"二十一点.swf"});
}

TEST_F(PlayerWindowTest, CompletedDownloadReplacesAFileThatAppearedMeanwhile) {
    // The file appears while the reply is being made, so the finished download must overwrite it.
    beforeReply = [this] { folder.write("game/5/二十一点.swf", "old"); };
    open(server.Url("swf/blackjack.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(folder.read("game/5/二十一点.swf"), kMovie);
    EXPECT_EQ(swf->played, kMovie);
}

TEST_F(PlayerWindowTest, FailedDownloadSaysSoAndALaterLaunchTriesAgain) {
    // No route serves missing.swf, so the download fails.
    PlayerWindow* w = open(server.Url("swf/missing.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfDownloadFailed));
    EXPECT_EQ(w->downloadBar()->captionShown(), "下载失败，点击重试");
    EXPECT_TRUE(w->downloadBar()->isVisibleTo(w));
    EXPECT_TRUE(swf->movie().isEmpty());
    delete w;

    // A new window after the failure downloads again rather than remembering it.
    open(server.Url("swf/blackjack.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
}

// Anything but an SWF file served with status 200 (an error page, random bytes) is never kept as the
// game: the download fails, no file stays, and the next launch fetches again.
TEST_F(PlayerWindowTest, AnswerThatIsNoSwfFileIsNotKept) {
    // An HTML page, a PNG header and a two-byte "FW" all come with status 200; each one fails with
    // no file kept.
    for (const std::string& answer : {std::string("<html><body>维护中</body></html>"),
                                      std::string("\x89PNG\r\n\x1a\n"), std::string("FW")}) {
        changing = answer;
        PlayerWindow* w = open(server.Url("swf/changing.swf"));
        ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfDownloadFailed)) << answer;
        EXPECT_EQ(w->downloadBar()->captionShown(), "下载失败，点击重试");
        EXPECT_TRUE(swf->movie().isEmpty());
        EXPECT_TRUE(QDir(folder.File("game/5")).entryList(QDir::Files | QDir::Hidden).isEmpty()) << answer;
        delete w;
    }
    changing = kMovie.toStdString();
    open(server.Url("swf/changing.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
    // Four requests, the three failures and the success, so no failed answer was kept as the game.
    EXPECT_EQ(server.Requests().size(), 4U);
}

TEST_F(PlayerWindowTest, ACachedFileThatDoesNotPlayIsFetchedAgainNextTime) {
    folder.write("game/5/二十一点.swf", "FWS-but-broken");
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    ASSERT_EQ(w->mode(), PlayerWindow::Mode::SwfPlaying);
    // The window has hooked the failure callback before the test fires it.
    ASSERT_TRUE(swf->movieFailed);
    // Without game.file the catalog does not vouch for the file, so the failure deletes it and the
    // next launch makes one request.
    swf->movieFailed({QStringLiteral("invalid"), QStringLiteral("这个文件不是 Flash 游戏，或者已经损坏。"), {}});
    EXPECT_FALSE(QFile::exists(swfFile()));
    delete w;

    open(server.Url("swf/blackjack.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
    EXPECT_EQ(server.Requests().size(), 1U);
}

// The engine gives up on a file the catalog vouches for: the window says so in its own panel, writes
// the game's ID and the engine's reason on one stderr line, keeps the file (fetching it again would
// bring the same bytes), and 重新开始 plays it again without a download.
TEST_F(PlayerWindowTest, AMovieTheEngineGivesUpOnShowsThePanelAndOneOperatorLine) {
    folder.write("game/5/二十一点.swf", kMovie);
    // With the file's digest set, the catalog vouches for the kept copy.
    game.file = GameFileCheck::digest(swfFile());
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    ASSERT_EQ(w->mode(), PlayerWindow::Mode::SwfPlaying);
    // qInstallMessageHandler needs a plain function, so the lambda has no captures and the list it
    // fills is static, cleared first.
    static QStringList warnings;
    warnings.clear();
    const QtMessageHandler before = qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& m) {
        if (type == QtWarningMsg) {
            warnings << m;
        }
    });
    swf->movieFailed({QStringLiteral("engine"), QStringLiteral("Flash 播放器无法运行这个游戏。"),
                      QStringLiteral("InvalidSwfError: Not a valid swf:\nfile:///x.swf")});
    // The old handler comes back so later tests log normally.
    qInstallMessageHandler(before);

    EXPECT_EQ(w->mode(), PlayerWindow::Mode::SwfFailed);
    ASSERT_TRUE(w->failurePanel()->isVisibleTo(w));
    EXPECT_EQ(w->failurePanel()->reasonShown(), "Flash 播放器无法运行这个游戏。");
    ASSERT_EQ(warnings.size(), 1) << warnings.join('|').toStdString();
    const QString line = warnings.first();
    // The engine's line break becomes a space, so the reason fits on one stderr line.
    EXPECT_FALSE(line.contains('\n'));
    EXPECT_TRUE(line.contains("game 5 ")) << line.toStdString();
    EXPECT_TRUE(line.contains("InvalidSwfError: Not a valid swf: file:///x.swf")) << line.toStdString();
    EXPECT_EQ(w->failurePanel()->operatorLine(), line);
    EXPECT_TRUE(QFile::exists(swfFile()));
    w->show();
    QTest::qWait(100);
    // The picture of the failure panel is saved as a test artifact.
    w->grab().save(ArtifactPath(QStringLiteral("player-cannot-run.png")));

    swf->played.clear();
    w->failurePanel()->restartButton()->click();
    // The kept file is checked off the window's thread before it plays again.
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_FALSE(w->failurePanel()->isVisibleTo(w));
    EXPECT_EQ(swf->played, kMovie);
    EXPECT_TRUE(server.Requests().empty());
}

// A movie that cannot run and that the catalog does not vouch for is dropped; 重新开始 fetches it.
TEST_F(PlayerWindowTest, RestartAfterADroppedMovieFetchesItAgain) {
    folder.write("game/5/二十一点.swf", "FWS-but-broken");
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    swf->movieFailed({QStringLiteral("engine"), QStringLiteral("Flash 播放器无法运行这个游戏。"), QString()});
    EXPECT_FALSE(QFile::exists(swfFile()));
    ASSERT_TRUE(w->playerMenu());
    for (QAction* action : w->playerMenu()->actions()) {
        if (action->text() == "重新开始") {
            action->trigger();
        }
    }
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
    EXPECT_EQ(server.Requests().size(), 1U);
}

TEST_F(PlayerWindowTest, ClosingDuringTheDownloadCancelsItAndLeavesNoFile) {
    PlayerWindow* w = open(server.Url("swf/stall.swf"));
    QSignalSpy closed(w, &PlayerWindow::closed);
    // Closing only after bytes arrive makes sure the close hits a download in progress.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->gameDownload()->bytesRead() > 0; }, 5000));
    w->close();
    EXPECT_EQ(closed.count(), 1);
    // Released after the close, so the late end of the reply must not bring a file back.
    released = true;
    QTest::qWait(100);
    // The window may already be deleted; otherwise its download must be idle.
    EXPECT_TRUE(window.isNull() || !window->gameDownload()->busy());
    // System entries too, to catch any leftover partial file.
    EXPECT_TRUE(QDir(folder.File("game/5")).entryList(QDir::Files | QDir::Hidden | QDir::System).isEmpty());
}

TEST_F(PlayerWindowTest, WebGameShowsThePageAndHidesThePanelAndBar) {
    PlayerWindow* w = open("http://cards.example/klondike/game.html");
    EXPECT_EQ(w->mode(), PlayerWindow::Mode::WebPage);
    ASSERT_NE(browser, nullptr);
    EXPECT_EQ(browser->current, "http://cards.example/klondike/game.html");
    EXPECT_TRUE(browser->silent());
    // The 800x600 window's 798x569 play area, plus 3 px on each side.
    EXPECT_EQ(browser->geometry, QRect(-3, -3, 804, 575));
    EXPECT_FALSE(w->instructionsPanel()->isVisibleTo(w));
    EXPECT_FALSE(w->downloadBar()->isVisibleTo(w));
    // A web game never makes an SWF view.
    EXPECT_EQ(swf, nullptr);
}

TEST_F(PlayerWindowTest, HelpButtonReopensThePanelAtItsDesignSizeAndThePictureClosesIt) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    w->resize(1000, 700);
    w->instructionsPanel()->resize(100, 100);
    // Kept to show that reopening moves only the panel.
    const QPoint barBefore = w->downloadBar()->pos();
    bool cancel = false;
    w->onCaptionButtonClicked(FrameLayout::CaptionButton::Help, QPoint(), cancel);
    EXPECT_TRUE(w->instructionsPanel()->isVisibleTo(w));
    // Reopening restores the 511x342 design size at the layout's place for a 1000x700 window,
    // although the panel was shrunk to 100x100.
    EXPECT_EQ(w->instructionsPanel()->geometry(), QRect(244, 179, 511, 342));
    EXPECT_EQ(w->downloadBar()->pos(), barBefore);
    QTest::mouseClick(w->closePanelButton(), Qt::LeftButton);
    EXPECT_FALSE(w->instructionsPanel()->isVisibleTo(w));
}

// --- fullscreen, sound, menu ----------------------------------------------------------------------

PlayerWindow* shown(PlayerWindow* w) {
    w->show();
    w->activateWindow();
    // Key clicks reach the game's view only once the window is active.
    EXPECT_TRUE(QTest::qWaitForWindowActive(w));
    return w;
}

// F11 (with the game's view holding the keyboard) fills the screen, the game's view takes all of
// it; Esc puts the window back where it was. Outside fullscreen Esc is the game's. The game's own
// request works the same way, and leaving by Esc also ends the page's fullscreen.
TEST_F(PlayerWindowTest, FullscreenFillsTheScreenAndEscRestoresTheOldPlace) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = shown(open(server.Url("swf/blackjack.swf")));
    w->setGeometry(100, 80, 800, 600);
    const QRect before = w->geometry();
    const QRect screen = w->screen()->geometry();
    QWidget* game = swf->widget();
    QTest::keyClick(game, Qt::Key_Escape);
    EXPECT_FALSE(w->isFullScreenPlay()) << "Esc outside fullscreen changes nothing";
    QTest::keyClick(game, Qt::Key_F11);
    ASSERT_TRUE(w->isFullScreenPlay());
    EXPECT_EQ(w->geometry(), screen);
    // In fullscreen the play area and the game's view both cover the whole screen from its origin.
    EXPECT_EQ(w->playArea()->geometry(), QRect(QPoint(), screen.size()));
    EXPECT_EQ(game->geometry(), QRect(QPoint(), screen.size()));
    QTest::keyClick(game, Qt::Key_Escape);
    EXPECT_FALSE(w->isFullScreenPlay());
    EXPECT_EQ(w->geometry(), before);

    // The page's own request enters fullscreen the same way, and F11 then leaves it.
    swf->fullScreenRequested(true);
    EXPECT_EQ(w->geometry(), screen);
    QTest::keyClick(game, Qt::Key_F11);
    EXPECT_EQ(w->geometry(), before);
    EXPECT_EQ(swf->leftFullScreen, 2) << "every way out ends the page's fullscreen too";
}

TEST_F(PlayerWindowTest, MuteAndVolumeAreAppliedAndRememberedAcrossWindows) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = shown(open(server.Url("swf/blackjack.swf")));
    // A fresh window plays at full gain, unmuted, before any settings are saved.
    EXPECT_DOUBLE_EQ(swf->gain, 1.0);
    EXPECT_FALSE(swf->muted);
    EXPECT_EQ(swf->saveName, "5/二十一点.swf") << "saves go by ID and file name";
    QTest::keyClick(swf->widget(), Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(swf->muted);
    w->setVolume(50);
    // The volume reaches the view through gainFor, not as the raw 50.
    EXPECT_DOUBLE_EQ(swf->gain, PlayerPreferences::gainFor(50));
    EXPECT_TRUE(w->noticeText().contains("已静音"));
    delete w;

    // A new window reads back the mute and volume the first one wrote to the settings file.
    open(server.Url("swf/blackjack.swf"));
    EXPECT_TRUE(swf->muted) << "read back from " << context.settingsFile.toStdString();
    EXPECT_DOUBLE_EQ(swf->gain, PlayerPreferences::gainFor(50));
    PlayerPreferences louder = window->preferences();
    louder.muted = false;
    louder.volume = 100;
    // applyPreferences updates the view at once.
    window->applyPreferences(louder);
    EXPECT_FALSE(swf->muted);
    EXPECT_DOUBLE_EQ(swf->gain, 1.0);
}

TEST_F(PlayerWindowTest, MinimisedPausesUnlessThePreferencesSayOtherwise) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = shown(open(server.Url("swf/blackjack.swf")));
    w->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMinimized(); }, 2000));
    EXPECT_TRUE(swf->paused);
    w->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !swf->paused; }, 2000));
    w->clearFocus();
    EXPECT_FALSE(swf->paused) << "losing the focus is not minimising";

    PlayerPreferences keepRunning = w->preferences();
    // With the preference off, minimising leaves the game running.
    keepRunning.pauseWhenMinimised = false;
    w->applyPreferences(keepRunning);
    w->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMinimized(); }, 2000));
    EXPECT_FALSE(swf->paused);
}

TEST_F(PlayerWindowTest, GameLinksOpenOutsideOnlyForAClick) {
    folder.write("game/5/二十一点.swf", kMovie);
    open(server.Url("swf/blackjack.swf"));
    // Only the clicked http address goes to the desktop's browser. The popup without a click and
    // the file address are refused, and the game keeps playing.
    swf->navigationRequested("http://127.0.0.1:9/x", true);
    swf->navigationRequested("http://127.0.0.1:9/popup", false);
    swf->navigationRequested("file:///etc/passwd", true);
    EXPECT_EQ(opened, QStringList{"http://127.0.0.1:9/x"});
    EXPECT_EQ(window->mode(), PlayerWindow::Mode::SwfPlaying);
}

// A web game plays at the player's sound, pauses while minimised, and its page stays the game: its
// links go as a Flash game's do.
TEST_F(PlayerWindowTest, AWebGameFollowsTheSoundPausesWhenMinimisedAndKeepsItsPage) {
    const QString page = "http://cards.example/klondike/game.html";
    PlayerWindow* w = shown(open(page));
    ASSERT_NE(browser, nullptr);
    // The browser gets the same sound settings as an SWF view, and Ctrl+M works on the window
    // itself.
    EXPECT_DOUBLE_EQ(browser->gain, 1.0);
    EXPECT_FALSE(browser->muted);
    QTest::keyClick(w, Qt::Key_M, Qt::ControlModifier);
    EXPECT_TRUE(browser->muted);
    w->setVolume(30);
    EXPECT_DOUBLE_EQ(browser->gain, PlayerPreferences::gainFor(30));

    w->showMinimized();
    ASSERT_TRUE(QTest::qWaitFor([&] { return w->isMinimized(); }, 2000));
    EXPECT_TRUE(browser->paused);
    w->showNormal();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !browser->paused; }, 2000));

    using Navigation = WebBrowser::Navigation;
    struct Case {
        // A Navigation holds the address, whether it is the main frame, and whether a click asked
        // for it. loads says whether the page may go there in place.
        Navigation asked;
        bool loads;
    } cases[] = {
        {{page + "#rules", true, false}, true},
        {{"http://cards.example/klondike/sounds.html", false, false}, true}, // its own frame
        {{"http://cards.example/index.html", true, true}, false},
        {{"https://author.example/", false, true}, false},
        {{"https://ads.example/", true, false}, false},
        {{"javascript:alert(1)", true, true}, false},
    };
    for (const Case& c : cases) {
        // Pages of the game load in place. The clicked site and author pages open outside and do
        // not load. The ad without a click and javascript: are refused.
        EXPECT_EQ(browser->pageNavigates(c.asked), c.loads) << c.asked.address.toStdString();
    }
    EXPECT_EQ(browser->current, page + "#rules") << "the page stayed the game's";
    EXPECT_EQ(opened, (QStringList{"http://cards.example/index.html", "https://author.example/"}));
}

// The failure reads on the dark bar (contrast of at least 4.5:1), no light rectangle shows around
// the bar, and a click on it fetches the game again.
TEST_F(PlayerWindowTest, FailedDownloadIsLegibleAndAClickOnTheBarRetries) {
    PlayerWindow* w = shown(open(server.Url("swf/changing.swf")));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfDownloadFailed));
    const QImage bar = w->downloadBar()->grab().toImage();
    auto luminance = [](QColor c) {
        // sRGB relative luminance; below, the contrast ratio (lighter + 0.05)/(darker + 0.05) is
        // taken between the bar's font colour and two points of the bar.
        auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QColor text = BgrColor::toQColor(w->downloadBar()->fontColor());
    for (const QPoint at : {QPoint(bar.width() / 4, bar.height() / 2), QPoint(bar.width() * 3 / 4, 4)}) {
        const QColor back = bar.pixelColor(at);
        const double lighter = std::max(luminance(text), luminance(back));
        const double darker = std::min(luminance(text), luminance(back));
        EXPECT_GE((lighter + 0.05) / (darker + 0.05), 4.5) << back.name().toStdString();
    }
    // The top-left pixel must be near black, so no light frame shows around the bar.
    EXPECT_LT(qGray(bar.pixel(0, 0)), 24) << "the corners are the play area's black";

    changing = kMovie.toStdString();
    // A click on the failed bar starts the download again, which now gets a real movie.
    QTest::mouseClick(w->downloadBar(), Qt::LeftButton);
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
}

TEST_F(PlayerWindowTest, ScreenshotGoesToThePicturesFolderAndTheWindowSaysWhere) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = shown(open(server.Url("swf/blackjack.swf")));
    // The returned path must be a readable image under Pictures, named after the game.
    const QString file = w->takeScreenshot();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.startsWith(folder.File("Pictures/二十一点-")));
    EXPECT_FALSE(QImage(file).isNull());
    EXPECT_TRUE(w->noticeText().contains(file));
}

// Exported, removed from the profile, imported: the saves are back. A damaged file changes nothing
// and says why; the running game starts again to read imported saves.
TEST_F(PlayerWindowTest, SavesExportedAndImportedThroughTheMenu) {
    folder.write("game/5/二十一点.swf", kMovie);
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    // Saves of two different games, so the export covers the whole store, not just this game's.
    stored = {{"5/二十一点.swf/record", "AAE=", 1000}, {"7/猜大小.swf/hilo", "AAI=", 2000}};
    exportFile = folder.File("saves.tbsave");
    auto trigger = [&](const QString& text) {
        for (QAction* action : w->playerMenu()->actions()) {
            if (action->text() == text) {
                action->trigger();
                return;
            }
        }
        ADD_FAILURE() << "no menu entry " << text.toStdString();
    };
    // The chooser fake answers with exportFile; the test waits for the file to appear.
    trigger("导出存档…");
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(exportFile); }, 2000));
    EXPECT_TRUE(w->noticeText().contains("已导出 2 个存档")) << w->noticeText().toStdString();
    const QList<SaveArchive::Entry> before = stored;

    stored.clear();
    importFile = exportFile;
    trigger("导入存档…");
    // The import writes both saves back through the store and restarts the game once, so the game
    // reads them.
    EXPECT_TRUE(QTest::qWaitFor([&] { return stored.size() == 2; }, 2000));
    EXPECT_EQ(stored, before);
    EXPECT_EQ(swf->restarts, 1);

    // The copy changes one save's data but keeps the old checksum, so the import must refuse it
    // and leave the cleared store empty.
    importFile = folder.write("damaged.tbsave", folder.read("saves.tbsave").replace("AAE=", "AAF="));
    stored.clear();
    trigger("导入存档…");
    EXPECT_TRUE(QTest::qWaitFor([&] { return w->noticeText().contains("校验和不符"); }, 2000))
        << w->noticeText().toStdString();
    EXPECT_TRUE(stored.isEmpty());
}

// --- launching -------------------------------------------------------------------------------------

class GameLauncherTest : public PlayerWindowTest {
protected:
    // The catalog holds one game, ID 5, with a padded name, a relative address and its category.
    // The main window is shown so the tests can see it minimise and restore. Any page the launcher
    // reports is collected in pages.
    void SetUp() override {
        PlayerWindowTest::SetUp();

        CatalogContents contents;
        CatalogGame game;
        game.id = 5;
        game.name = "  二十一点 ";
        game.category = "1";
        game.gameAddress = "/blackjack.swf";
        contents.games.push_back(game);
        contents.categories.push_back({1, "棋牌", "c.png"});
        ASSERT_TRUE(FixtureCatalog::Make(folder.File("catalog.db"), contents));
        ASSERT_TRUE(catalog.open(folder.File("catalog.db"), FixtureCatalog::kPassword));
        main.show();
        launcher = std::make_unique<GameLauncher>(
            GameLauncher::Context{catalog, server.Url("swf"), context}, &main,
            [this](const QString& page) { pages << page; }, services());
    }
    void TearDown() override {
        // The launcher goes first, while the server and folder it used still exist.
        launcher.reset();
        PlayerWindowTest::TearDown();
    }
    CatalogDatabase catalog;
    QWidget main;
    QStringList pages;
    std::unique_ptr<GameLauncher> launcher;
};

TEST_F(GameLauncherTest, CatalogGameIsReportedDownloadedAndPlayed) {
    // The catalog row wins over the tile. The name is trimmed, the text fields get placeholders,
    // and the relative address is joined to the SWF host; the tile's caption and address are not
    // used.
    window = launcher->launch({5, "tile caption", "ignored"});
    ASSERT_NE(window, nullptr);
    // The main window is minimised while a game plays and is restored when the game closes.
    EXPECT_TRUE(main.isMinimized());
    EXPECT_EQ(window->game(),
              (CurrentGame{"二十一点", "暂无", "暂无", server.Url("swf/blackjack.swf"), "5"}));
    EXPECT_EQ(pages, QStringList{"xyxtj.html?二十一点"});
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_TRUE(QFileInfo(swfFile()).isFile());
    window->close();
    EXPECT_FALSE(main.isMinimized());
}

TEST_F(GameLauncherTest, SecondLaunchReplacesTheFirstAndLeavesTheMainWindowNormal) {
    folder.write("game/5/二十一点.swf", kMovie);
    QPointer<PlayerWindow> first = launcher->launch({5, {}, {}});
    // A web game with no catalog ID (-1) takes the first window's place and keeps ID 5.
    window = launcher->launch({-1, "纸牌", "http://cards.example/klondike/game.html", true});
    // One pass of the event loop lets the replacement finish.
    QTest::qWait(0);
    EXPECT_TRUE(first.isNull() || !first->isVisible());
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(launcher->player(), window);
    EXPECT_EQ(window->game().idText, "5") << "a featured game keeps the last catalog ID";
    EXPECT_EQ(window->mode(), PlayerWindow::Mode::WebPage);
    EXPECT_FALSE(main.isMinimized());
}

TEST_F(GameLauncherTest, MissingRowOrClosedCatalogOpensNothingAndRestoresTheMainWindow) {
    // A missing row opens nothing and leaves the main window not minimised.
    EXPECT_EQ(launcher->launch({99, "x", "y"}), nullptr);
    EXPECT_FALSE(main.isMinimized());
    catalog.close();
    EXPECT_EQ(launcher->launch({5, "x", "y"}), nullptr);
    EXPECT_FALSE(main.isMinimized());
    // Neither failed launch reports a page.
    EXPECT_TRUE(pages.isEmpty());
}

// The catalog records the game file's size and SHA-256: bytes that differ (a changed byte, a short
// or long answer, a damaged kept copy) never play and never stay; the next launch fetches again.
TEST_F(PlayerWindowTest, GameFileThatDiffersFromTheCatalogNeverPlays) {
    QByteArray changedByte = kMovie;
    // Changes a byte past the FWS start and keeps the same size.
    changedByte[6] = 'N';
    struct Row {
        const char* name;
        QByteArray kept; // empty: nothing kept yet
        QByteArray served;
        bool plays;
    };
    for (const Row& row :
         {Row{"changed_byte_served", {}, changedByte, false}, Row{"short_answer", {}, kMovie.left(9), false},
          Row{"long_answer", {}, kMovie + "tail", false},
          Row{"truncated_kept_copy", kMovie.left(9), kMovie, true},
          Row{"changed_kept_copy", changedByte, kMovie, true}}) {
        // Each row starts from no kept file, or from the given kept copy.
        QFile::remove(swfFile());
        if (!row.kept.isEmpty()) {
            folder.write("game/5/二十一点.swf", row.kept);
        }
        changing = row.served.toStdString();
        // The expected size and SHA-256 are always those of kMovie, so only rows that serve kMovie
        // can play.
        game.file = GameFileCheck::Expected{
            kMovie.size(),
            QString::fromLatin1(QCryptographicHash::hash(kMovie, QCryptographicHash::Sha256).toHex())};
        // Player options set on the game must reach the SWF view as movieOptions.
        game.playerOptions = QJsonObject{{QStringLiteral("frameRate"), 12}};
        PlayerWindow* w = open(server.Url("swf/changing.swf"));
        // A wrong kept copy is replaced by the right download and plays. A wrong download shows
        // the checksum caption and keeps nothing.
        if (row.plays) {
            ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying)) << row.name;
            EXPECT_EQ(swf->played, kMovie) << row.name;
            EXPECT_EQ(swf->movieOptions, game.playerOptions) << row.name;
        } else {
            ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfDownloadFailed)) << row.name;
            EXPECT_EQ(w->downloadBar()->captionShown(), "下载失败（文件校验不符），点击重试") << row.name;
            EXPECT_TRUE(swf->movie().isEmpty()) << row.name;
            EXPECT_TRUE(QDir(folder.File("game/5")).entryList(QDir::Files | QDir::Hidden).isEmpty())
                << row.name;
        }
        delete w;
    }
    // Served right again, the failed game downloads and plays.
    QFile::remove(swfFile());
    changing = kMovie.toStdString();
    open(server.Url("swf/changing.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
}

// A game of several files plays only once all of them are kept: one failed file is "下载失败" on the
// bar with nothing kept, and a click on the bar fetches the whole game, which then plays.
TEST_F(PlayerWindowTest, AGameOfSeveralFilesPlaysOnlyWhole) {
    const QByteArray levelBytes = "LEVEL-ONE\n";
    // One extra file with its size and SHA-256; level is empty at first, so the file answers 404.
    game.extraFiles = {{QStringLiteral("levels/one.txt"),
                        GameFileCheck::Expected{levelBytes.size(), QString::fromLatin1(QCryptographicHash::hash(
                                                                       levelBytes, QCryptographicHash::Sha256)
                                                                       .toHex())}}};
    PlayerWindow* w = open(server.Url("swf/blackjack.swf"));
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfDownloadFailed));
    EXPECT_EQ(w->downloadBar()->captionShown(), "下载失败，点击重试");
    EXPECT_TRUE(swf->movie().isEmpty());
    EXPECT_FALSE(QFile::exists(swfFile())) << "nothing of a game that is not whole is kept";
    EXPECT_FALSE(QFile::exists(folder.File("game/5/levels/one.txt")));

    level = levelBytes.toStdString();
    // The retry fetches the whole game, the main file and the extra file.
    QTest::mouseClick(w->downloadBar(), Qt::LeftButton);
    ASSERT_TRUE(waitForMode(PlayerWindow::Mode::SwfPlaying));
    EXPECT_EQ(swf->played, kMovie);
    EXPECT_EQ(folder.read("game/5/levels/one.txt"), levelBytes);
    EXPECT_EQ(w->downloadBar()->value(), 100);
}

} // namespace
