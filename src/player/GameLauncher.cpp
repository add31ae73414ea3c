/*
 * Opens a player window for a tile. It minimizes the main window and takes the game from the tile
 * (featured) or from its catalog row. In offline mode it makes the game's files local or marks the
 * game as needing the network. It then reports the launch and closes any earlier player before
 * showing the new one. The main window comes back when the player closes, or at once when the
 * catalog has no row for the game.
 */
#include "player/GameLauncher.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/OfflinePlay.h"
#include "catalog/RecordSet.h"
#include "controls/PaintedReport.h"
#include "platform/Readiness.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

GameLauncher::GameLauncher(Context context, QWidget* mainWindow,
                           std::function<void(const QString&)> reportLaunch,
                           PlayerWindow::Services playerServices, QObject* parent)
    : QObject(parent), ctx_(std::move(context)), mainWindow_(mainWindow),
      reportLaunch_(std::move(reportLaunch)), playerServices_(std::move(playerServices)) {}

PlayerWindow* GameLauncher::launch(const Tile& tile) {
    if (mainWindow_) {
        mainWindow_->setWindowState(mainWindow_->windowState() | Qt::WindowMinimized);
    }
    CurrentGame game;
    if (tile.featured) {
        // Featured tiles skip the catalog; they reuse lastIdText_, which only a game read from the
        // catalog sets.
        game = CurrentGame::fromTile(tile.caption, tile.path, lastIdText_);
    } else if (std::optional<CurrentGame> row = fromCatalog(tile.id)) {
        game = *row;
        lastIdText_ = game.idText;
    } else {
        qWarning().noquote() << "player: no catalog row for game" << tile.id;
        // Undoes the minimizing above; callers get nullptr and no player opens.
        restoreMainWindow();
        return nullptr;
    }
    // An unset offline callback counts as online, and nothing is prepared locally.
    if (ctx_.offline && ctx_.offline()) {
        prepareOffline(game, tile.featured);
    }
    if (reportLaunch_) {
        reportLaunch_(QStringLiteral("xyxtj.html?") + game.name);
    }
    if (player_) {
        // player_ tracks the last window made; it is closed before the new one is built.
        player_->close();
    }
    auto* player = new PlayerWindow(ctx_.player, std::move(game), playerServices_);
    player_ = player;
    connect(player, &PlayerWindow::closed, this, &GameLauncher::restoreMainWindow);
    // The name is copied now rather than read from the player when it closes. The report waits for
    // the main window to paint, or is made at once without one.
    connect(player, &PlayerWindow::closed, this, [this, name = player->game().name] {
        if (mainWindow_) {
            reportWhenPainted(mainWindow_, QStringLiteral("player closed ") + name);
        } else {
            Readiness::report(QStringLiteral("player closed ") + name);
        }
    });
    player->show();
    emit launched(player);
    return player;
}

std::optional<CurrentGame> GameLauncher::fromCatalog(qint32 id) const {
    using namespace CatalogSchema;
    RecordSet rows;
    // A closed catalog, a failed query and a missing row all give nullopt. Only the first matching
    // row is read.
    if (!ctx_.catalog.isOpen() ||
        !rows.open(QStringLiteral("select * from GameTable where ID=") + QString::number(id), ctx_.catalog) ||
        rows.eof()) {
        return std::nullopt;
    }
    CurrentGame game = CurrentGame::fromRow(rows.field(kGameName), rows.field(kGameIntroduction),
                                            rows.field(kGameInstructions), rows.field(kGameAddress), id, ctx_.swfHostUrl);
    game.addCatalogExtras(ctx_.catalog, id);
    return game;
}

void GameLauncher::prepareOffline(CurrentGame& game, bool featured) const {
    using namespace OfflinePlay;
    const QString& dataPath = ctx_.player.dataPath;
    const bool swf = GameLaunch::isSwfAddress(game.address);
    Facts facts;
    facts.entry = featured ? PageEntry::Kind::Featured : PageEntry::Kind::Game;
    facts.swf = swf;
    // True only for SWF games whose files are all kept in the data folder already.
    facts.inDataFolder = swf && GameLaunch::allFilesKept(dataPath, game);
    // Only featured tiles can have a shipped copy, found by name under appPath.
    const QString shipped = featured ? shippedCardGame(ctx_.player.appPath, game.name) : QString();
    facts.shipped = !shipped.isEmpty();
    switch (classify(facts)) {
    case Kind::ShippedCardGame:
        if (!swf) {
            // A shipped game that is not SWF plays from its own file, as a file URL.
            game.address = QUrl::fromLocalFile(shipped).toString();
        } else if (!facts.inDataFolder) {
            // The player plays SWF files from the data folder: the shipped copy is put where a
            // download would have gone (the same bytes the server hands out).
            const QString target = GameLaunch::swfPath(dataPath, game);
            QDir().mkpath(QFileInfo(target).absolutePath());
            // The copy goes to a ".part" name and is renamed into place, so a failed copy leaves
            // no partial file under the target's name. A leftover ".part" is removed first because
            // QFile::copy does not overwrite.
            const QString part = target + QStringLiteral(".part");
            QFile::remove(part);
            if (!QFile::copy(shipped, part) || !QFile::rename(part, target)) {
                QFile::remove(part);
                qWarning().noquote() << "player: could not copy the shipped card game" << shipped << "to" << target;
                // A failed copy does not stop the launch; the game is marked as needing the
                // network instead.
                game.needsNetwork = true;
            }
        }
        break;
    // The files are already local, so nothing is done.
    case Kind::DownloadedSwf:
    case Kind::CachedCardGame:
        break;
    case Kind::SwfNotDownloaded:
    case Kind::WebGame:
    case Kind::CardGameNotShipped:
    case Kind::NotAGame:
        // None of these can play from local files, so the player is told the game needs the
        // network.
        game.needsNetwork = true;
        break;
    }
}

// Connected to each player's closed signal and called when the catalog has no row.
void GameLauncher::restoreMainWindow() {
    // Only a window this launcher put away comes back: the main window closing its players while it
    // closes itself must not be shown again.
    if (mainWindow_ && mainWindow_->isMinimized()) {
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
        mainWindow_->show();
    }
}
