#include "app/Application.h"
#include "app/ProgramVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

namespace {

const char* const kUsage =
    "Usage: tembrisk [Qt options]\n"
    "A game box: a window of small games to browse, download and play.\n"
    "\n"
    "  -h, --help     show this text and exit\n"
    "  -v, --version  show the version and exit\n"
    "\n"
    "The program works in the folder of its executable. Settings come from Config.Dat there; the\n"
    "server it talks to is set in its [Network] section.\n";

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
    // No Qt::AA_ShareOpenGLContexts here: it would set up OpenGL before the first window, for the web
    // engine alone. WebModule does that when the first web view is made.
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tembrisk"));
    return runApplication(app);
}
