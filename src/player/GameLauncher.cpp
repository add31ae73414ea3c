#include "player/GameLauncher.h"

#include "app/AppState.h"
#include "catalog/CatalogSchema.h"

#include <QDebug>

GameLauncher::GameLauncher(AppState& state, QWidget* mainWindow, std::function<void(const QString&)> reportLaunch,
                           PlayerWindow::Services playerServices, QObject* parent)
    : QObject(parent), state_(state), mainWindow_(mainWindow), reportLaunch_(std::move(reportLaunch)),
      playerServices_(std::move(playerServices)) {}

PlayerWindow* GameLauncher::launch(const Tile& tile) {
    if (mainWindow_) {
        mainWindow_->setWindowState(mainWindow_->windowState() | Qt::WindowMinimized);
    }
    if (state_.homeView) {
        state_.currentGame = CurrentGame::fromTile(tile.caption, tile.path, state_.currentGame.idText);
    } else if (!fillFromCatalog(tile.id)) {
        qWarning().noquote() << "player: no catalog row for game" << tile.id;
        restoreMainWindow();
        return nullptr;
    }
    if (reportLaunch_) {
        reportLaunch_(QStringLiteral("xyxtj.html?") + state_.currentGame.name);
    }
    if (player_) {
        player_->close();
    }
    auto* player = new PlayerWindow(state_, playerServices_);
    player_ = player;
    connect(player, &PlayerWindow::closed, this, &GameLauncher::restoreMainWindow);
    player->show();
    emit launched(player);
    return player;
}

bool GameLauncher::fillFromCatalog(qint32 id) {
    using namespace CatalogSchema;
    RecordSet& rows = state_.gameRecordset;
    rows.close();
    if (!state_.catalogConnection.isOpen() ||
        !rows.open(QStringLiteral("select * from GameTable where ID=") + QString::number(id), state_.catalogConnection) ||
        rows.eof()) {
        return false;
    }
    state_.currentGame = CurrentGame::fromRow(rows.field(kGameName), rows.field(kGameIntroduction),
                                              rows.field(kGameInstructions), rows.field(kGameAddress), id,
                                              state_.settings.swfHostUrl);
    return true;
}

void GameLauncher::restoreMainWindow() {
    // Only a window this launcher put away comes back: the main window closing its players while it
    // closes itself must not be shown again.
    if (mainWindow_ && mainWindow_->isMinimized()) {
        mainWindow_->setWindowState(mainWindow_->windowState() & ~Qt::WindowMinimized);
        mainWindow_->show();
    }
}
