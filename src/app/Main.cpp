#include "app/Main.h"

#include "app/AppState.h"
#include "app/mMain.h"
#include "main_window/Gamemain.h"
#include "platform/AppFolder.h"
#include "platform/NetworkTextRequest.h"
#include "platform/QtMessageBoxes.h"

#include <QApplication>
#include <QFontDatabase>

#include <memory>

int Main(QApplication& app) {
    auto state = std::make_unique<AppState>();
    NetworkTextRequest http;
    QtMessageBoxes messages;
    mMain::Environment env{http, messages, QFontDatabase::families()};
    if (!mMain::PrepareState(*state, AppFolder::ProgramFolder(), env)) {
        return 1;
    }

    // 10, 11. The main window builds its first view while loading, then shows.
    Gamemain window(*state);
    window.Form_Load();
    window.show();
    // 12. The update check starts here once the main window can run it.
    return app.exec();
}
