// The detail panel that opens over a hovered tile, and the random pick.
#include "main_window/MainWindow.h"

#include "app/AppState.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "main_window/DetailPanel.h"
#include "main_window/DetailPanelPlacement.h"
#include "main_window/GameDetails.h"
#include "main_window/GridGeometry.h"
#include "main_window/PictureChain.h"

#include <QRandomGenerator>

namespace {

constexpr int kRandomPickSteps = 32;

} // namespace

void MainWindow::onTileHovered(int index) {
    if (hover_.hovered(index, isControlVisible(Control::PickForMeButton)) == HoverDelay::Action::StartTimer) {
        hoverTimer_.start();
    }
}

void MainWindow::onTileLeft(int index) {
    // A tile reports the pointer gone a poll after it left, when the next tile may already have
    // started its delay: that delay stands, only a panel still open for the old tile goes.
    if (hover_.hoveredTile() >= 0 && index != hover_.hoveredTile()) {
        hideDetailPanel();
        return;
    }
    hideGameDetails();
    hoverTimer_.stop();
}

void MainWindow::onHoverTimer() {
    const HoverDelay::Action action = hover_.tick(state_.homeView);
    if (!hover_.running()) {
        hoverTimer_.stop();
    }
    if (action == HoverDelay::Action::ShowPanel) {
        showGameDetails(hover_.hoveredTile());
    }
}

void MainWindow::showGameDetails(int index) {
    GameTile* tile = tileAt(index);
    if (!tile || tile->isHidden()) {
        return;
    }
    const auto details = GameDetails::read(state_, tile->id());
    if (!details) {
        return;
    }
    detailPanel_->showDetails(*details,
                              DetailPanelPlacement::panelPosition(tile->geometry(), detailPanel_->size(),
                                                                  panelBackground_->size()));
    update();
}

void MainWindow::hideGameDetails() {
    hover_.left();
    hideDetailPanel();
}

void MainWindow::hideDetailPanel() {
    detailPanel_->hide();
}

void MainWindow::onPickForMeClicked() {
    pickCountdown_ = kRandomPickSteps;
    pickTimer_.start();
}

void MainWindow::onPickTimer() {
    --pickCountdown_;
    if (pickCountdown_ <= 0) {
        pickTimer_.stop();
    }
    if (state_.tileIndex < 0) {
        return;
    }
    const int k = int(QRandomGenerator::global()->generateDouble() * state_.tileIndex);
    GameTile* tile = tileAt(k);
    if (!tile) {
        return;
    }
    services_.setCursorPos(GridGeometry::pickPoint(panelBackground_->mapToGlobal(QPoint(0, 0)), tile->pos()));
}

void MainWindow::onPictureStepTimer() {
    chain_->onPictureStepTimer();
}
