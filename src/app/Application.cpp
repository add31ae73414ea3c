#include "app/Application.h"

#include "app/WindowContext.h"
#include "net/ServerDiscovery.h"
#include "app/Startup.h"
#include "main_window/MainWindow.h"
#include "platform/AppFolder.h"
#include "controls/QtMessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/UserFolders.h"
#include "player/PlayerWindow.h"
#include "mygames/MyGames.h"

#include <QApplication>
#include <QFontDatabase>

#include <cstdio>
#include <memory>

namespace {

// Shows the box to a player who started it again: the player window while a game plays (the main
// window is minimised then), the main window otherwise.
void bringForward(QWidget& mainWindow) {
    QWidget* target = &mainWindow;
    if (mainWindow.isMinimized()) {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (qobject_cast<PlayerWindow*>(window) && window->isVisible()) {
                target = window;
            }
        }
    }
    if (target->isMinimized()) {
        target->showNormal();
    }
    target->show();
    target->raise();
    target->activateWindow();
}

} // namespace

int runApplication(QApplication& app) {
    const UserFolders folders = UserFolders::forProgram(AppFolder::programFolder());
    UserFolders::setCurrent(folders);

    // Before anything is written: a second box on the same files hands over to the first.
    SingleInstance instance(folders.data);
    switch (instance.claim()) {
    case SingleInstance::Role::First:
        break;
    case SingleInstance::Role::Forwarded:
        std::fprintf(stderr, "tembrisk: already running for %s; brought its window forward\n",
                     qPrintable(folders.data));
        return 0;
    case SingleInstance::Role::Failed:
        std::fprintf(stderr, "tembrisk: another box holds %s and does not answer\n", qPrintable(folders.data));
        return 1;
    }

    auto state = std::make_unique<AppState>();
    QtMessageBoxes messages;
    Startup::Environment env{messages, QFontDatabase::families()};
    if (!Startup::prepareState(*state, folders, env)) {
        return 1;
    }

    // The window and its home view appear at once; what needs the server waits for discovery.
    state->discoveringServer = true;
    // The player's lists beside the box's other data; nothing is read until they are first needed.
    MyGames myGames(state->dataPath());
    MainWindow::Services services;
    services.myGames = &myGames;
    MainWindow window(windowContext(*state), services);
    window.load();
    window.show();
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] { bringForward(window); });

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
