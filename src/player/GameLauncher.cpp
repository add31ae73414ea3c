#include "player/GameLauncher.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"

#include <QDebug>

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
        game = CurrentGame::fromTile(tile.caption, tile.path, lastIdText_);
    } else if (std::optional<CurrentGame> row = fromCatalog(tile.id)) {
        game = *row;
        lastIdText_ = game.idText;
    } else {
        qWarning().noquote() << "player: no catalog row for game" << tile.id;
        restoreMainWindow();
        return nullptr;
    }
    if (reportLaunch_) {
        reportLaunch_(QStringLiteral("xyxtj.html?") + game.name);
    }
    if (player_) {
        player_->close();
    }
    auto* player = new PlayerWindow(ctx_.player, std::move(game), playerServices_);
    player_ = player;
    connect(player, &PlayerWindow::closed, this, &GameLauncher::restoreMainWindow);
    player->show();
    emit launched(player);
    return player;
}

std::optional<CurrentGame> GameLauncher::fromCatalog(qint32 id) const {
    using namespace CatalogSchema;
    RecordSet rows;
    if (!ctx_.catalog.isOpen() ||
        !rows.open(QStringLiteral("select * from GameTable where ID=") + QString::number(id), ctx_.catalog) ||
        rows.eof()) {
        return std::nullopt;
    }
    return CurrentGame::fromRow(rows.field(kGameName), rows.field(kGameIntroduction),
                                rows.field(kGameInstructions), rows.field(kGameAddress), id, ctx_.swfHostUrl);
}

void GameLauncher::restoreMainWindow() {
    // Only a window this launcher put away comes back: the main window closing its players while it
    // closes itself must not be shown again.
    if (mainWindow_ && mainWindow_->isMinimized()) {
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
        mainWindow_->show();
    }
}
