#include "app/Application.h"

#include "app/AppState.h"
#include "app/ServerDiscovery.h"
#include "app/Startup.h"
#include "main_window/MainWindow.h"
#include "platform/AppFolder.h"
#include "platform/QtMessageBoxes.h"
#include "search/MyGames.h"

#include <QApplication>
#include <QFontDatabase>

#include <memory>

int runApplication(QApplication& app) {
    auto state = std::make_unique<AppState>();
    QtMessageBoxes messages;
    Startup::Environment env{messages, QFontDatabase::families()};
    if (!Startup::prepareState(*state, AppFolder::programFolder(), env)) {
        return 1;
    }

    // The window and its home view appear at once; what needs the server waits for discovery.
    state->discoveringServer = true;
    // The player's lists beside the box's other data; nothing is read until they are first needed.
    MyGames myGames(state->appPath);
    MainWindow::Services services;
    services.myGames = &myGames;
    MainWindow window(*state, services);
    window.load();
    window.show();

    ServerDiscovery discovery(state->settings.discoveryUrl, state->settings.defaultServerUrl);
    QObject::connect(&discovery, &ServerDiscovery::finished, &window, [&](const QString& serverUrl) {
        state->serverUrl = serverUrl;
        state->discoveringServer = false;
        window.onServerAddressKnown();
        // The version check needs the server address, so it waits for discovery like the rest.
        window.checkForUpdate();
    });
    discovery.start();
    return app.exec();
}
