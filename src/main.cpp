#include "app/Application.h"
#include "update/ProgramVersion.h"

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
