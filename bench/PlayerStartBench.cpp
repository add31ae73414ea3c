// How long a launch of a cached SWF game takes until the game's first frame is on screen:
//   cold    — the first launch of the run, the web engine not started yet;
//   warm    — a later launch, the engine running and the player the box readies after a game closes
//             (or after the hot page started the engine) in place;
//   hurried — a launch one second after a close (about as soon as a person can double-click the
//             next game), while that player is still getting ready;
//   plain   — a bare QWebEngineView (default profile and settings) on the same player page and SWF,
//             what a new page costs without the box's own set-up.
// Each is timed to the first frame on screen (the X server's pixels of the view's middle stop being
// flat) and to the page's own "playing" report, which comes a little earlier. A cold launch needs a
// process of its own (the engine starts once per process): each is a run of this program with
// --cold-once. The load average before and after tells how busy the machine was.
// Usage: player_start_bench [runs] (default 5 of each). Prints medians in milliseconds.
#include "catalog/CatalogDatabase.h"
#include "player/GameLauncher.h"
#include "player/PlayerWindow.h"
#include "platform/WebBrowser.h"
#include "platform/SwfView.h"
#include "web/RuffleView.h"
#include "web/WebViews.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QEventLoop>
#include <QTimer>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

#include <unistd.h>

namespace {

// Runs the event loop until `done` turns true or `ms` pass. The web engine's browser side lives on
// this thread, so the loop must sleep only when it has nothing to do: QTest::qWaitFor pauses 10 ms
// between passes and made every launch look three times slower than it is.
bool runUntil(const std::function<bool()>& done, int ms) {
    bool met = done();
    if (met) {
        return true;
    }
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!met && done()) {
            met = true;
            loop.quit();
        }
    });
    poll.start(1);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    return met;
}

// The game's picture is on screen: the middle of the view, as the X server shows it, is not one flat
// colour (before the first frame the stage is black).
bool gameDrawn(QWidget* view) {
    const QPoint at = view->mapTo(view->window(), QPoint(view->width() / 16, view->height() / 5));
    const QImage shot = QGuiApplication::primaryScreen()
                            ->grabWindow(view->window()->winId(), at.x(), at.y(), view->width() * 7 / 8,
                                         view->height() * 2 / 3)
                            .toImage();
    double sum = 0;
    double squares = 0;
    int n = 0;
    for (int y = 0; y < shot.height(); y += 4) {
        for (int x = 0; x < shot.width(); x += 4) {
            const double v = qGray(shot.pixel(x, y)) / 255.0;
            sum += v;
            squares += v * v;
            ++n;
        }
    }
    if (n == 0) {
        return false;
    }
    const double mean = sum / n;
    return squares / n - mean * mean > 0.05 * 0.05;
}

// From `clock`'s start to the page's "playing" report and to the first frame on screen.
struct Start {
    double reported = 0;
    double drawn = 0;
};

Start waitForGame(const QElapsedTimer& clock, const std::function<bool()>& reported, QWidget* view) {
    Start start;
    if (!runUntil(reported, 30000)) {
        std::fprintf(stderr, "the movie did not start\n");
        std::exit(1);
    }
    start.reported = double(clock.nsecsElapsed()) / 1e6;
    QElapsedTimer sinceLastLook;
    sinceLastLook.start();
    // Looking costs a screen grab: once every 20 ms is close enough and leaves the cores to the game.
    if (!runUntil(
            [&] {
                if (sinceLastLook.elapsed() < 20) {
                    return false;
                }
                sinceLastLook.restart();
                return gameDrawn(view);
            },
            30000)) {
        std::fprintf(stderr, "the game's picture never showed\n");
        std::exit(1);
    }
    start.drawn = double(clock.nsecsElapsed()) / 1e6;
    return start;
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
Start launchOnce(GameLauncher& launcher, const QString& appPath, bool settle) {
    QElapsedTimer clock;
    clock.start();
    PlayerWindow* player =
        launcher.launch({-1, QStringLiteral("猜大小"), QStringLiteral("http://bench/hilo.swf"), true});
    bool started = false;
    QObject::connect(player, &PlayerWindow::movieStarted, player, [&] { started = true; });
    const Start start = waitForGame(
        clock, [&] { return started; }, player->findChild<QWebEngineView*>());
    player->close();
    runUntil([] { return false; }, 1000);
    if (settle && !runUntil([&] { return RuffleView::spareReady(appPath); }, 30000)) {
        std::fprintf(stderr, "no player was readied after the game closed\n");
        std::exit(1);
    }
    return start;
}

Start plainOnce(const QString& appPath, const QString& movie) {
    QElapsedTimer clock;
    clock.start();
    QWebEngineView view;
    auto* page = new WatchingPage(&view);
    view.setPage(page);
    view.resize(798, 569);
    view.show();
    view.setUrl(RuffleView::pageUrl(appPath, movie));
    return waitForGame(
        clock, [&] { return page->playing; }, &view);
}

// The median of each figure on its own (the middle run of an odd count).
Start median(std::vector<Start> starts) {
    auto middle = [&](double Start::*field) {
        std::vector<double> values;
        for (const Start& s : starts) {
            values.push_back(s.*field);
        }
        std::sort(values.begin(), values.end());
        const size_t n = values.size();
        return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    };
    return {middle(&Start::reported), middle(&Start::drawn)};
}

void print(const char* what, const std::vector<Start>& starts) {
    const Start m = median(starts);
    std::printf("%-42s %8.1f ms on screen (%6.1f ms reported by the page), median of %zu\n", what, m.drawn,
                m.reported, starts.size());
}

QString loadAverage() {
    QFile file(QStringLiteral("/proc/loadavg"));
    return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()).section(QLatin1Char(' '), 0, 2)
                                          : QStringLiteral("unknown");
}

// One cold launch in a new process of this program; it prints "cold <drawn> <reported>".
Start coldLaunch() {
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--cold-once")});
    if (!child.waitForFinished(60000) || child.exitCode() != 0) {
        std::fprintf(stderr, "a cold launch failed\n");
        std::exit(1);
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> words = line.split(' ');
        if (words.size() == 3 && words[0] == "cold") {
            return {words[2].toDouble(), words[1].toDouble()};
        }
    }
    std::fprintf(stderr, "a cold launch said nothing\n");
    std::exit(1);
}

} // namespace

// A program folder of its own: the built Ruffle and one cached demo game.
QString makeBox(const QTemporaryDir& box) {
    const QString appPath = box.path() + QLatin1Char('/');
    if (!QFile::link(QStringLiteral(TEMBRISK_BOX_DIR "/ruffle"), appPath + QStringLiteral("ruffle")) ||
        !QDir().mkpath(appPath + QStringLiteral("game")) ||
        !QFile::copy(QStringLiteral(TEMBRISK_SITE_DIR "/swf/hilo.swf"),
                     appPath + QStringLiteral("game/猜大小.swf"))) {
        std::fprintf(stderr, "build the box, Ruffle and the demo games first\n");
        std::exit(1);
    }
    return appPath;
}

// The views the box's web module makes, linked in here.
PlayerWindow::Services engineViews(const QString& appPath) {
    PlayerWindow::Services views;
    views.makeSwfView = [appPath](QWidget* p) {
        return WebViews::factory().createSwfView(appPath, appPath, p);
    };
    views.makeWebBrowser = [appPath](QWidget* p) { return WebViews::factory().createBrowser(appPath, p); };
    return views;
}

int main(int argc, char** argv) {
    // As the box does when run as root: no sandbox, software rendering.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    const bool coldOnce = argc > 1 && qstrcmp(argv[1], "--cold-once") == 0;
    const int runs = argc > 1 && !coldOnce ? std::max(1, std::atoi(argv[1])) : 5;

    if (!coldOnce) {
        std::printf("load average before: %s\n", qPrintable(loadAverage()));
        std::vector<Start> cold;
        for (int i = 0; i < runs; ++i) {
            cold.push_back(coldLaunch());
        }
        print("cold launch (engine not started):", cold);
    }

    QTemporaryDir box;
    const QString appPath = makeBox(box);
    CatalogDatabase noCatalog; // featured games need none
    QWidget mainWindow;
    mainWindow.show();
    GameLauncher launcher(
        {noCatalog, QString(), PlayerWindow::Context{appPath, appPath, QString(), QString()}}, &mainWindow,
        {}, engineViews(appPath));

    const Start first = launchOnce(launcher, appPath, true);
    if (coldOnce) {
        std::printf("cold %.1f %.1f\n", first.drawn, first.reported);
        return 0;
    }
    std::vector<Start> warm;
    std::vector<Start> hurried;
    std::vector<Start> plain;
    for (int i = 0; i < runs; ++i) {
        warm.push_back(launchOnce(launcher, appPath, false));
        hurried.push_back(launchOnce(launcher, appPath, true));
        plain.push_back(plainOnce(appPath, appPath + QStringLiteral("game/猜大小.swf")));
    }
    print("warm launch (player readied):", warm);
    print("hurried launch (a second after a close):", hurried);
    print("plain web view, same page:", plain);
    std::printf("load average after: %s\n", qPrintable(loadAverage()));
    return 0;
}
