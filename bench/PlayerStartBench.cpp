// How long a launch of a cached SWF game takes until the game's first frame is on screen:
//   cold    — the first launch of the run, the web engine not started yet;
//   warm    — a later launch, the engine running and the player the box readies after a game closes
//             (or after the hot page started the engine) in place;
//   hurried — a launch one second after a close (about as soon as a person can double-click the
//             next game), while that player is still getting ready;
//   plain   — a bare QWebEngineView (default profile and settings) on the same player page and SWF,
//             what a new page costs without the box's own set-up.
// Usage: player_start_bench [runs] (default 5 runs of each but cold). Prints milliseconds.
#include "app/AppState.h"
#include "player/GameLauncher.h"
#include "player/PlayerWindow.h"
#include "platform/WebBrowser.h"
#include "player/SwfView.h"
#include "web/RuffleView.h"
#include "web/WebViews.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <functional>

#include <unistd.h>

namespace {

// Runs the event loop until `done` turns true or `ms` pass. The web engine's browser side lives on
// this thread, so the loop must sleep only when it has nothing to do: QTest::qWaitFor pauses 10 ms
// between passes and made every launch look three times slower than it is.
bool runUntil(const std::function<bool()>& done, int ms) {
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) {
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) {
        loop.exec();
    }
    return done();
}

class WatchingPage final : public QWebEnginePage {
  public:
    using QWebEnginePage::QWebEnginePage;
    bool playing = false;

  protected:
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString& message, int,
                                  const QString&) override {
        playing = playing || message.startsWith(QLatin1String("tembrisk-player: playing"));
    }
};

// Double click to first frame; then the window closes, and the next launch may come after a second
// or, with `settle`, once the box has readied the next player.
double launchOnce(GameLauncher& launcher, const QString& appPath, bool settle) {
    QElapsedTimer clock;
    clock.start();
    PlayerWindow* player = launcher.launch({-1, QStringLiteral("猜大小"), QStringLiteral("http://bench/hilo.swf")});
    bool started = false;
    QObject::connect(player, &PlayerWindow::movieStarted, player, [&] { started = true; });
    if (!runUntil([&] { return started; }, 30000)) {
        std::fprintf(stderr, "the movie did not start\n");
        std::exit(1);
    }
    const double ms = double(clock.nsecsElapsed()) / 1e6;
    player->close();
    runUntil([] { return false; }, 1000);
    if (settle && !runUntil([&] { return RuffleView::spareReady(appPath); }, 30000)) {
        std::fprintf(stderr, "no player was readied after the game closed\n");
        std::exit(1);
    }
    return ms;
}

double plainOnce(const QString& appPath, const QString& movie) {
    QElapsedTimer clock;
    clock.start();
    QWebEngineView view;
    auto* page = new WatchingPage(&view);
    view.setPage(page);
    view.resize(798, 569);
    view.show();
    view.setUrl(RuffleView::pageUrl(appPath, movie));
    if (!runUntil([&] { return page->playing; }, 30000)) {
        std::fprintf(stderr, "the plain view did not start the movie\n");
        std::exit(1);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

// A program folder of its own: the built Ruffle and one cached demo game.
QString makeBox(const QTemporaryDir& box) {
    const QString appPath = box.path() + QLatin1Char('/');
    if (!QFile::link(QStringLiteral(TEMBRISK_BOX_DIR "/ruffle"), appPath + QStringLiteral("ruffle")) ||
        !QDir().mkpath(appPath + QStringLiteral("game")) ||
        !QFile::copy(QStringLiteral(TEMBRISK_SITE_DIR "/swf/hilo.swf"), appPath + QStringLiteral("game/猜大小.swf"))) {
        std::fprintf(stderr, "build the box, Ruffle and the demo games first\n");
        std::exit(1);
    }
    return appPath;
}

// The views the box's web module makes, linked in here.
PlayerWindow::Services engineViews(const QString& appPath) {
    return {[appPath](QWidget* p) { return WebViews::factory().createSwfView(appPath, appPath, p); },
            [](QWidget* p) { return WebViews::factory().createBrowser(p); }};
}

int main(int argc, char** argv) {
    // As the box does when run as root: no sandbox, software rendering.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;

    QTemporaryDir box;
    const QString appPath = makeBox(box);
    AppState state;
    state.appPath = appPath;
    state.homeView = true;
    QWidget mainWindow;
    mainWindow.show();
    GameLauncher launcher(state, &mainWindow, {}, engineViews(appPath));

    std::printf("cold launch (engine not started):    %8.1f ms\n", launchOnce(launcher, appPath, true));
    double warm = 0;
    double hurried = 0;
    double plain = 0;
    for (int i = 0; i < runs; ++i) {
        warm += launchOnce(launcher, appPath, false);
        hurried += launchOnce(launcher, appPath, true);
        plain += plainOnce(appPath, appPath + QStringLiteral("game/猜大小.swf"));
    }
    std::printf("warm launch (player readied):        %8.1f ms (mean of %d)\n", warm / runs, runs);
    std::printf("hurried launch (a second after a close): %5.1f ms (mean of %d)\n", hurried / runs, runs);
    std::printf("plain web view, same page:           %8.1f ms (mean of %d)\n", plain / runs, runs);
    return 0;
}
