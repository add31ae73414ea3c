#include "app/Application.h"
#include "drawing/WindowScale.h"
#include "platform/SessionBus.h"
#include "skin/SkinnedFrameAccessible.h"
#include "update/ProgramVersion.h"

#include <QApplication>
#include <QScreen>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

const char* const kUsage =
    "Usage: tembrisk [Qt options]\n"
    "A game box: a window of small games to browse, download and play.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "Settings come from Config.Dat in the folder of the executable; the server it talks to is set\n"
    "in its [Network] section. When that folder is writable (a portable copy) the program keeps its\n"
    "pictures, games and saves there. Otherwise (an installed copy) pictures go to\n"
    "$XDG_CACHE_HOME/tembrisk, games and saves to $XDG_DATA_HOME/tembrisk, and the keys of\n"
    "$XDG_CONFIG_HOME/tembrisk/Config.Dat win over the shipped ones. A second start shows the\n"
    "window that already runs.\n";

// Answers --help and --version before any window system is touched, so both work over ssh, in
// scripts and in package checks. Returns the exit code, or -1 to go on starting.
int answerInformationOptions(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0 || std::strcmp(argv[i], "-v") == 0) {
            std::printf("tembrisk %s\n", programVersion().toLatin1().constData());
            return 0;
        }
    }
    return -1;
}

// Qt takes its own options out of argv, so each application gets a fresh copy of the arguments.
class Arguments {
public:
    Arguments(int argc, char* argv[]) : texts_(argv, argv + argc) {}
    int& count() {
        pointers_.clear();
        for (std::string& text : texts_) {
            pointers_.push_back(text.data());
        }
        pointers_.push_back(nullptr);
        count_ = int(texts_.size());
        return count_;
    }
    char** values() { return pointers_.data(); }

private:
    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
    int count_ = 0;
};

// When the desktop's scale would make the largest window larger than the screen, sets
// QT_SCALE_FACTOR to the largest scale that fits and returns true: the application must be made
// again to take it. The scale is Qt's, read only at the application's start.
bool fitScaleToScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return false;
    }
    const double ratio = screen->devicePixelRatio();
    const QSize available = screen->availableGeometry().size() * ratio;
    const double fitting = WindowScale::fitting(ratio, available);
    if (std::abs(fitting - ratio) < 1e-6) {
        return false;
    }
    const double given = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    const double factor = (given > 0 ? given : 1.0) * fitting / ratio;
    qputenv("QT_SCALE_FACTOR", QByteArray::number(factor, 'g', 6));
    std::fprintf(stderr, "tembrisk: the screen is too small for %.2fx, drawing at %.2fx\n", ratio, fitting);
    return true;
}

} // namespace

int main(int argc, char* argv[]) {
    if (const int code = answerInformationOptions(argc, argv); code >= 0) {
        return code;
    }
    // The web engine's sandbox cannot run as root; software rendering keeps it working on machines
    // without a GPU driver.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    }
    // Before Qt's accessibility bridge looks for a session bus while the first window is built.
    SessionBus::preventAutolaunch();
    // No Qt::AA_ShareOpenGLContexts here: it would set up OpenGL before the first window, for the web
    // engine alone. WebModule does that when the first web view is made.
    // Before Qt reads them: an unusable scale would leave a window of a pixel, or of 65376.
    for (const QString& line : WindowScale::dropUnusableScales()) {
        std::fprintf(stderr, "tembrisk: %s\n", line.toLocal8Bit().constData());
    }
    Arguments arguments(argc, argv);
    auto app = std::make_unique<QApplication>(arguments.count(), arguments.values());
    if (fitScaleToScreen()) {
        app.reset();
        app = std::make_unique<QApplication>(arguments.count(), arguments.values());
    }
    QApplication::setApplicationName(QStringLiteral("Tembrisk"));
    // Before the first window, so screen readers find the caption buttons of every skinned window.
    SkinnedFrameAccessible::install();
    return runApplication(*app);
}
