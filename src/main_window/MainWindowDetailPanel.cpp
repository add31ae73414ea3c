// The detail panel that opens over a hovered tile, and the random pick.
#include "main_window/MainWindow.h"

#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "drawing/DetailPanelPlacement.h"
#include "browse/GameDetails.h"
#include "drawing/GridGeometry.h"
#include "browse/Navigation.h"

#include <QFontMetrics>
#include <QLabel>
#include <QRandomGenerator>

#include <algorithm>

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
    nameLabel_->setText(details->name);
    categoryLabel_->setText(details->category);
    sizeLabel_->setText(details->size);
    tagsLabel_->setText(details->tags);
    descriptionLabel_->setText(details->description);

    const QSize panelSize = detailPanel_->size();
    const QPoint at = DetailPanelPlacement::panelPosition(tile->geometry(), panelSize, panelBackground_->size());
    auto sizeOf = [](QLabel* l) { return l->sizeHint(); };
    DetailPanelPlacement::LabelSizes sizes;
    sizes.caption = QSize(panelSize.width() - 30, QFontMetrics(nameLabel_->font()).height() + 4);
    sizes.listTitle = sizeOf(categoryHeading_);
    sizes.list = sizeOf(categoryLabel_);
    sizes.sizeTitle = sizeOf(sizeHeading_);
    sizes.size = sizeOf(sizeLabel_);
    sizes.tagsTitle = sizeOf(tagsHeading_);
    sizes.tags = QSize(150, tagsLabel_->heightForWidth(150) > 0 ? std::min(tagsLabel_->heightForWidth(150), 36)
                                                            : sizeOf(tagsLabel_).height());
    sizes.separator = sizeOf(separatorLabel_);
    // Labels of one row share a height, so Chinese and Latin texts sit on one line.
    const int rowHeight = std::max(
        {sizes.listTitle.height(), sizes.list.height(), sizes.sizeTitle.height(), sizes.size.height()});
    for (QSize* row : {&sizes.listTitle, &sizes.list, &sizes.sizeTitle, &sizes.size}) {
        row->setHeight(rowHeight);
    }
    sizes.tagsTitle.setHeight(std::max(sizes.tagsTitle.height(), rowHeight));
    sizes.info = QSize(200, 96);
    const DetailPanelPlacement::LabelRects rects =
        DetailPanelPlacement::placeLabels(at, sizes, panelSize.width());
    nameLabel_->setGeometry(rects.caption);
    nameLabel_->setText(
        QFontMetrics(nameLabel_->font()).elidedText(details->name, Qt::ElideRight, rects.caption.width()));
    categoryHeading_->setGeometry(rects.listTitle);
    categoryLabel_->setGeometry(rects.list);
    sizeHeading_->setGeometry(rects.sizeTitle);
    sizeLabel_->setGeometry(rects.size);
    tagsHeading_->setGeometry(rects.tagsTitle);
    tagsLabel_->setGeometry(rects.tags);
    separatorLabel_->setGeometry(rects.separator);
    descriptionLabel_->setGeometry(rects.info);

    detailPanel_->move(at);
    detailPanel_->recompose();
    detailPanel_->show();
    detailPanel_->raise();
    update();
    for (QLabel* l : {nameLabel_.data(), categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(),
                      tagsHeading_.data(), tagsLabel_.data(), separatorLabel_.data(), descriptionLabel_.data()}) {
        l->show();
        l->raise();
    }
}

void MainWindow::hideGameDetails() {
    hover_.left();
    hideDetailPanel();
}

void MainWindow::hideDetailPanel() {
    detailPanel_->hide();
    for (QLabel* l : {nameLabel_.data(), categoryHeading_.data(), categoryLabel_.data(), sizeHeading_.data(), sizeLabel_.data(),
                      tagsHeading_.data(), tagsLabel_.data(), separatorLabel_.data(), descriptionLabel_.data()}) {
        l->hide();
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

