#include "app/Application.h"
#include "app/ProgramVersion.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

int main(int argc, char* argv[]) {
    if (argc == 2 && std::strcmp(argv[1], "--version") == 0) {
        std::printf("tembrisk %s\n", programVersion().toLatin1().constData());
        return 0;
    }
    // The web engine's sandbox cannot run as root; software rendering keeps it working on machines
    // without a GPU driver.
    if (geteuid() == 0) {
        setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 0);
        setenv("QTWEBENGINE_CHROMIUM_FLAGS", "--disable-gpu", 0);
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tembrisk"));
    return runApplication(app);
}
