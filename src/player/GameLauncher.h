#pragma once

#include "player/PlayerWindow.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class CatalogDatabase;

// Starts the game of a grid tile: puts the main window out of the way, reads the game from the tile
// (a featured game) or from the tile's catalog row, reports the launch and opens a fresh player
// window for it, closing the one before. Whenever no player window ends up open the main window is
// back in its normal state.
class GameLauncher final : public QObject {
    Q_OBJECT
public:
    struct Tile {
        qint32 id = 0;
        QString caption;
        QString path;
        bool featured = false; // a home view card game, not a catalog row
    };
    struct Context {
        const CatalogDatabase& catalog;
        QString swfHostUrl; // put in front of a catalog game's address that is not absolute
        PlayerWindow::Context player;
        // True while the server is out of reach: card games play from the program folder, and a
        // game with nothing on disk opens a player that says it needs the network.
        std::function<bool()> offline = nullptr;
    };

    // `reportLaunch` gets the statistics page name ("xyxtj.html?" + game name).
    GameLauncher(Context context, QWidget* mainWindow, std::function<void(const QString& page)> reportLaunch,
                 PlayerWindow::Services playerServices = {}, QObject* parent = nullptr);

    // The player window opened, or null when the tile's game is not in the catalog.
    PlayerWindow* launch(const Tile& tile);
    PlayerWindow* player() const { return player_; }
    // The skin of the player windows opened from now on.
    void setSkinName(const QString& skinName) { ctx_.player.skinName = skinName; }

signals:
    void launched(PlayerWindow* player);

private:
    std::optional<CurrentGame> fromCatalog(qint32 id) const;
    // Offline: points the game at what is on disk, or marks it as needing the network.
    void prepareOffline(CurrentGame& game, bool featured) const;
    void restoreMainWindow();

    Context ctx_;
    // A featured game is filed under the ID of the last catalog game launched (game/ before any).
    QString lastIdText_;
    QPointer<QWidget> mainWindow_;
    std::function<void(const QString&)> reportLaunch_;
    PlayerWindow::Services playerServices_;
    QPointer<PlayerWindow> player_;
};
