#pragma once

#include "settings_window/SettingsWindow.h"

#include <QObject>
#include <QPointer>

#include <functional>

struct AppState;
class MainWindow;
class MyGames;
class StatisticsSwitch;

// Opens the one settings window from the main window's caption menu and carries what the player
// chooses into the run: the skin to AppState and every open window, the statistics switch, the
// player's lists. All parts are the run's and outlive the opener.
class SettingsOpener final : public QObject {
    Q_OBJECT
public:
    SettingsOpener(AppState& state, MainWindow& mainWindow, StatisticsSwitch& statistics, MyGames& myGames,
                   QObject* parent = nullptr);

    // Shows the window on `tab`, made when none is open, brought forward otherwise.
    SettingsWindow* open(SettingsWindow::Tab tab);
    SettingsWindow* window() const { return window_; }

    // Saves export and import, handed on to the window; unset leaves its buttons disabled.
    std::function<void(QWidget* parent)> exportSaves;
    std::function<void(QWidget* parent)> importSaves;

signals:
    // The defaults of how games play changed; an open player window may take them at once.
    void playerPreferencesChanged(const PlayerPreferences& preferences);

private:
    void applySkin(const QString& skinName);

    AppState& state_;
    MainWindow& mainWindow_;
    StatisticsSwitch& statistics_;
    MyGames& myGames_;
    QPointer<SettingsWindow> window_;
};
