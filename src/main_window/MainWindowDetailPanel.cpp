// The detail panel that opens over a hovered tile, and the random pick.
#include "main_window/MainWindow.h"

#include "controls/GameTile.h"
#include "controls/PaintedReport.h"
#include "controls/PictureBox.h"
#include "drawing/DetailPanelPlacement.h"
#include "browse/GameDetails.h"
#include "drawing/GridGeometry.h"
#include "browse/Navigation.h"
#include "main_window/DetailPanel.h"

#include <QRandomGenerator>

namespace {

constexpr int kRandomPickSteps = 32;

} // namespace

void MainWindow::onTileHovered(int index) {
    if (hover_.hovered(index, nav_->view().listsGames()) == HoverDelay::Action::StartTimer) {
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
    const HoverDelay::Action action = hover_.tick(nav_->view().kind == BrowseView::Kind::Home);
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
    const auto details = GameDetails::read(ctx_.catalog, tile->id());
    if (!details) {
        return;
    }
    createLateControls();
    detailPanel_->showDetails(*details,
                              DetailPanelPlacement::panelPosition(tile->geometry(), detailPanel_->size(),
                                                                  panelBackground_->size()));
    update();
    reportWhenPainted(this, QStringLiteral("detail panel"));
}

void MainWindow::hideGameDetails() {
    hover_.left();
    hideDetailPanel();
}

void MainWindow::hideDetailPanel() {
    if (detailPanel_) {
        detailPanel_->hide();
    }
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
    if (lastSlot_ < 0) {
        return;
    }
    const int k = int(QRandomGenerator::global()->generateDouble() * lastSlot_);
    GameTile* tile = tileAt(k);
    if (!tile) {
        return;
    }
    services_.setCursorPos(GridGeometry::pickPoint(panelBackground_->mapToGlobal(QPoint(0, 0)), tile->pos()));
}

