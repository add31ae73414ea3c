/*
 * Keeps at most one settings window, built on the first open() and reused while it lives. The main
 * window's two menu requests lead to open(), and the window's signals lead back to AppState, the
 * main window, the statistics switch and this opener's own signal. exportSaves and importSaves
 * must be set before the first open(), because they are copied into the window's context only when
 * it is built.
 */
#include "app/SettingsOpener.h"

#include "app/AppState.h"
#include "app/Startup.h"
#include "controls/PaintedReport.h"
#include "main_window/MainWindow.h"
#include "mygames/MyGames.h"
#include "platform/StatisticsSwitch.h"
#include "settings_window/SkinChoices.h"

#include <QGuiApplication>
#include <QScreen>

SettingsOpener::SettingsOpener(AppState& state, MainWindow& mainWindow, StatisticsSwitch& statistics,
                               MyGames& myGames, QObject* parent)
    : QObject(parent), state_(state), mainWindow_(mainWindow), statistics_(statistics), myGames_(myGames) {
    // The settings request opens on the Appearance tab and the about request on the About tab.
    connect(&mainWindow_, &MainWindow::settingsRequested, this,
            [this] { open(SettingsWindow::Tab::Appearance); });
    connect(&mainWindow_, &MainWindow::aboutRequested, this, [this] { open(SettingsWindow::Tab::About); });
}

SettingsWindow* SettingsOpener::open(SettingsWindow::Tab tab) {
    // window_ becomes null once the window is destroyed, so a new one is built then. A live one
    // keeps its place and is only shown again.
    if (!window_) {
        SettingsWindow::Context context{state_.appPath, state_.dataPath(), state_.cachePath(),
                                        state_.configFile, state_.skinName};
        // These lambdas read state_ on each call, so a server address found after the window
        // opened still shows.
        context.serverAddress = [this] { return state_.serverUrl; };
        context.discovering = [this] { return state_.discoveringServer; };
        context.clearRecentlyPlayed = [this] {
            myGames_.clearRecent();
            return true;
        };
        context.exportSaves = exportSaves;
        context.importSaves = importSaves;
        window_ = new SettingsWindow(context);
        connect(window_, &SettingsWindow::skinChosen, this, &SettingsOpener::applySkin);
        connect(window_, &SettingsWindow::statisticsChosen, this,
                [this](bool send) { statistics_.setOn(send); });
        connect(window_, &SettingsWindow::playerPreferencesChanged, this,
                &SettingsOpener::playerPreferencesChanged);
        // Centred on the main window, or on the screen while the main window is put away.
        const QRect over =
            mainWindow_.isMinimized() || !mainWindow_.isVisible()
                ? (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                    : QRect())
                : mainWindow_.frameGeometry();
        // This aligns the two centres. For example, over centred at (960,540) and a 400x300 window
        // whose rect centre is (199,149) give a move to (761,391).
        window_->move(over.center() - window_->rect().center());
    }
    window_->showTab(tab);
    window_->show();
    window_->raise();
    window_->activateWindow();
    reportWhenPainted(window_, QStringLiteral("settings shown"));
    return window_;
}

void SettingsOpener::applySkin(const QString& skinName) {
    // A built-in skin is stored as an empty name, and the main window then redraws with it.
    Startup::setSkin(state_, SkinChoices::isBuiltIn(skinName) ? QString() : skinName);
    mainWindow_.applySkin();
}
