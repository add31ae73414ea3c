// The main window's side of navigation: switching views, the navigation bar's buttons and hints.
#include "main_window/MainWindow.h"

#include "app/AppState.h"
#include "catalog/ViewBuilders.h"
#include "controls/GameTile.h"
#include "controls/ImageButtons.h"
#include "controls/PictureBox.h"
#include "main_window/Navigation.h"
#include "platform/StatisticsBrowser.h"
#include "platform/WebBrowser.h"

#include <QLabel>

void MainWindow::showFeaturedGames() {
    hideGameDetails();
    qint32 start = 1;
    views_->showFeaturedGames(start);
}

void MainWindow::showGames(qint32& startId, const QString& filterText) {
    hideGameDetails();
    views_->showGames(startId, filterText);
}

void MainWindow::showCategories(qint32& startId) {
    hideGameDetails();
    views_->showCategories(startId);
}

void MainWindow::requestStatistics(const QString& page) {
    services_.statistics->navigate(state_.serverUrl + page);
}

// The hot button shows the recommendation page again, whatever the page did meanwhile.
void MainWindow::refreshWeb() {
    if (hotView_ && !startPage_.isEmpty()) {
        hotView_->navigate(startPage_);
    }
}

QWidget* MainWindow::controlWidget(Control control) const {
    switch (control) {
    case Control::ListItem:
        return categoriesButton_;
    case Control::NewGame:
        return pickForMeButton_;
    case Control::NewItem:
        return nextBatchButton_;
    case Control::ListName:
        return listCaption_;
    case Control::GameBack:
        return webContainer_;
    case Control::CategoryLabel:
        return categoryLabel_;
    }
    return nullptr;
}

void MainWindow::setControlVisible(Control control, bool visible) {
    if (QWidget* w = controlWidget(control)) {
        w->setVisible(visible);
        if (visible && control == Control::GameBack) {
            w->raise();
        }
    }
}

bool MainWindow::isControlVisible(Control control) const {
    // Its own flag: the content area is hidden while a view is built, its children are not.
    const QWidget* w = controlWidget(control);
    return w && !w->isHidden();
}

std::optional<NavigationHost::TileEntry> MainWindow::entryOfTile(int tile) const {
    const auto& shown = views_->Shown();
    if (tile < 0 || size_t(tile) >= shown.size()) {
        return std::nullopt;
    }
    const ShownEntry& e = shown[size_t(tile)];
    TileEntry entry;
    switch (e.kind) {
    case ShownEntry::Kind::Game:
        entry.kind = TileEntry::Kind::Game;
        break;
    case ShownEntry::Kind::Category:
        entry.kind = TileEntry::Kind::Category;
        break;
    case ShownEntry::Kind::Tag:
        entry.kind = TileEntry::Kind::Tag;
        break;
    case ShownEntry::Kind::Featured:
        entry.kind = TileEntry::Kind::Featured;
        break;
    }
    entry.id = e.id;
    entry.caption = e.name;
    return entry;
}

void MainWindow::onNavButtonPressed(int index, int X, int Y) {
    if (imageButtons_) {
        imageButtons_->pressed(navButtons_[size_t(index)], index + 1, X, Y);
    }
}

void MainWindow::onNavButtonHovered(int index, Qt::MouseButtons Button, int X, int Y) {
    PictureBox* box = navButtons_[size_t(index)];
    if (imageButtons_) {
        imageButtons_->hovered(box, index + 1, X, Y);
    }
    hintText_->setText(Navigation::kHints[index]);
    if (Button == Qt::NoButton) {
        const bool inside = X >= 0 && X <= box->width() && Y >= 0 && Y <= box->height();
        hintBubble_->setVisible(inside);
        if (inside) {
            hintBubble_->raise();
        }
    }
}

void MainWindow::onNavButtonReleased(int index, int, int Y) {
    PictureBox* box = navButtons_[size_t(index)];
    if (Y > box->height() || state_.catalogBusy) {
        return;
    }
    if (imageButtons_) {
        imageButtons_->released(box, index + 1);
    }
    nav_->onNavButtonReleased(index, Y, box->height());
}

void MainWindow::onCategoriesButtonReleased() {
    nav_->onCategoriesButtonReleased();
}

void MainWindow::onNextBatchClicked() {
    hideGameDetails();
    nav_->onNextBatchClicked();
}

void MainWindow::onTileReleased(int index) {
    nav_->onTileReleased(index);
}

void MainWindow::onTileDoubleClicked(int) {
    // Starting a game belongs to the player window.
}
