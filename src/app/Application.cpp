#include "app/Application.h"

#include "app/SavesTransfer.h"
#include "app/SettingsOpener.h"
#include "app/WindowContext.h"
#include "net/ServerDiscovery.h"
#include "app/Startup.h"
#include "main_window/MainWindow.h"
#include "platform/AppFolder.h"
#include "platform/HttpStatisticsBrowser.h"
#include "platform/Readiness.h"
#include "platform/StatisticsSwitch.h"
#include "settings/PrivacyPreferences.h"
#include "controls/QtMessageBoxes.h"
#include "platform/SingleInstance.h"
#include "platform/TerminationSignals.h"
#include "platform/UserFolders.h"
#include "player/PlayerWindow.h"
#include "mygames/MyGames.h"
#include "catalog/CatalogRevision.h"
#include "update/CatalogUpdate.h"

#include <QApplication>
#include <QFontDatabase>
#include <QNetworkInformation>

#include <cstdio>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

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

// Jobs that wait for one moment of the start: run at once once it has come, kept until then.
class Gate {
public:
    void run(std::function<void()> job) {
        if (open_) {
            job();
        } else {
            waiting_.push_back(std::move(job));
        }
    }
    void open() {
        open_ = true;
        for (const std::function<void()>& job : std::exchange(waiting_, {})) {
            job();
        }
    }

private:
    bool open_ = false;
    std::vector<std::function<void()>> waiting_;
};

} // namespace

int runApplication(QApplication& app) {
    // Told to end (SIGTERM, Ctrl+C, a closed terminal), the box leaves its event loop, so the lock,
    // the socket and what is being written are tidied up as on a normal close.
    TerminationSignals termination;
    QObject::connect(&termination, &TerminationSignals::received, &app, [] { QCoreApplication::quit(); });

    const UserFolders folders = UserFolders::forProgram(AppFolder::programFolder());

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
        std::fprintf(stderr, "tembrisk: another box runs for %s but does not answer: %s\n",
                     qPrintable(folders.data), qPrintable(instance.errorString()));
        return 1;
    case SingleInstance::Role::Unavailable:
        std::fprintf(stderr, "tembrisk: cannot make sure only one box runs for %s: %s\n",
                     qPrintable(folders.data), qPrintable(instance.errorString()));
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
    // Off in the settings, no statistics page is ever requested, not even the start's.
    HttpStatisticsBrowser httpStatistics;
    StatisticsSwitch statistics(httpStatistics, PrivacyPreferences::read(state->configFile).sendStatistics);
    MainWindow::Services services;
    services.myGames = &myGames;
    services.statistics = &statistics;
    MainWindow window(windowContext(*state), services);
    SettingsOpener settings(*state, window, statistics, myGames);
    settings.exportSaves = [&state](QWidget* parent) { SavesTransfer::exportAll(parent, *state); };
    settings.importSaves = [&state](QWidget* parent) { SavesTransfer::importFile(parent, *state); };
    QObject::connect(&settings, &SettingsOpener::playerPreferencesChanged, &window,
                     &MainWindow::applyPlayerPreferences);
    window.load();
    window.show();
    QObject::connect(&instance, &SingleInstance::activationRequested, &window, [&window] { bringForward(window); });
    // Once the window is there, the end goes through its own close, as when the player closes it.
    QObject::disconnect(&termination, nullptr, &app, nullptr);
    QObject::connect(&termination, &TerminationSignals::received, &window, [&window] {
        window.close();
        QCoreApplication::quit();
    });

    // What the home view does not need waits for the window's first frame on screen: what discovery's
    // answer starts besides the window's own state (the watch on the network, the version check).
    // The catalog is opened by its first use (a view that lists games, a search, a launch from the
    // catalog), not at the start: the home view never reads it, and its key derivation brings in
    // OpenSSL's code and state (about 3 MiB of the process) for a view that may be all a player uses.
    Gate firstFrame;
    QObject::connect(&window, &MainWindow::firstFrameShown, &window, [&] {
        Readiness::report(QStringLiteral("first frame"));
        firstFrame.open();
    });
    // The catalog update asks for the revision in use only when the server offers a catalog; the open
    // then runs on the catalog's thread, so the window thread never waits for it here.
    const auto readCatalogRevision = [&state](std::function<void(qint64)> answer) {
        state->catalogConnection.startOpening([&state, answer = std::move(answer)] {
            // From the catalog's thread; the application outlives the state that owns the catalog.
            QMetaObject::invokeMethod(
                QCoreApplication::instance(),
                [&state, answer] {
                    answer(CatalogRevision::read(state->catalogConnection.isOpen() ? state->catalogConnection.handle()
                                                                                   : nullptr));
                },
                Qt::QueuedConnection);
        });
    };

    std::unique_ptr<CatalogUpdate> catalogUpdate;
    ServerDiscovery discovery(state->settings.discoveryUrl, state->settings.defaultServerUrl);
    // Whether the network is there at all, where the system can tell (otherwise it counts as there).
    // Asked only once discovery is over, so the first paint never waits for the system's answer.
    QNetworkInformation* network = nullptr;
    const auto networkReachable = [&network] {
        return !network || network->reachability() != QNetworkInformation::Reachability::Disconnected;
    };
    const auto watchNetwork = [&] {
        if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
            return;
        }
        network = QNetworkInformation::instance();
        QObject::connect(network, &QNetworkInformation::reachabilityChanged, &window, [&] {
            state->offline = ServerDiscovery::offline(discovery.answered(), state->serverUrl, networkReachable());
            window.showOfflineState();
        });
    };
    QObject::connect(&discovery, &ServerDiscovery::finished, &window, [&](const QString& serverUrl) {
        state->serverUrl = serverUrl;
        state->discoveringServer = false;
        state->offline = ServerDiscovery::offline(discovery.answered(), serverUrl, networkReachable());
        window.onServerAddressKnown();
        firstFrame.run([&, serverUrl] {
            // The system's word on the network may turn the box offline, but only with a server that
            // answered from another machine: otherwise the backend (GLib's GIO, about 2.5 MiB) is
            // not loaded at all.
            if (ServerDiscovery::offline(discovery.answered(), serverUrl, true) !=
                ServerDiscovery::offline(discovery.answered(), serverUrl, false)) {
                watchNetwork();
            }
            const bool offline = ServerDiscovery::offline(discovery.answered(), serverUrl, networkReachable());
            if (offline != state->offline) {
                state->offline = offline;
                window.showOfflineState();
            }
            // The version check needs the server address, so it waits for discovery like the rest.
            window.checkForUpdate();
            // A newer catalog goes to the data folder, so installed boxes take it too.
            catalogUpdate = std::make_unique<CatalogUpdate>(
                state->dataPath(), state->settings.updatePublicKey.toLatin1(),
                state->settings.catalogPassword.toUtf8(), readCatalogRevision);
            catalogUpdate->check(serverUrl);
            Readiness::report(QStringLiteral("started"));
        });
    });
    discovery.start();
    return app.exec();
}
