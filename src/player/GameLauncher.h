#pragma once

#include "player/PlayerWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>

struct AppState;

// Starts the game of a grid tile: puts the main window out of the way, fills AppState::currentGame
// from the tile (home view) or from the tile's catalog row, reports the launch and opens a fresh
// player window, closing the one before. Whenever no player window ends up open the main window is
// back in its normal state.
class GameLauncher final : public QObject {
    Q_OBJECT
  public:
    struct Tile {
        qint32 id = 0;
        QString caption;
        QString path;
    };

    // `reportLaunch` gets the statistics page name ("xyxtj.html?" + game name).
    GameLauncher(AppState& state, QWidget* mainWindow, std::function<void(const QString& page)> reportLaunch,
                 PlayerWindow::Services playerServices = {}, QObject* parent = nullptr);

    // The player window opened, or null when the tile's game is not in the catalog.
    PlayerWindow* launch(const Tile& tile);
    PlayerWindow* player() const { return player_; }

  signals:
    void launched(PlayerWindow* player);

  private:
    bool fillFromCatalog(qint32 id);
    void restoreMainWindow();

    AppState& state_;
    QPointer<QWidget> mainWindow_;
    std::function<void(const QString&)> reportLaunch_;
    PlayerWindow::Services playerServices_;
    QPointer<PlayerWindow> player_;
};
