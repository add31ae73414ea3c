#include "app/Application.h"

#include "app/AppState.h"
#include "app/Startup.h"
#include "main_window/MainWindow.h"
#include "platform/AppFolder.h"
#include "platform/NetworkTextRequest.h"
#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QFontDatabase>

#include <memory>

int runApplication(QApplication& app) {
    auto state = std::make_unique<AppState>();
    NetworkTextRequest http;
    QtMessageBoxes messages;
    Startup::Environment env{http, messages, QFontDatabase::families()};
    if (!Startup::prepareState(*state, AppFolder::programFolder(), env)) {
        return 1;
    }

    // 10, 11. The main window builds its first view while loading, then shows.
    MainWindow window(*state);
    window.load();
    window.show();
    window.checkForUpdate();
    return app.exec();
}
