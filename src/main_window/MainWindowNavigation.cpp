// The main window's side of navigation: switching views, the navigation bar's buttons and hints.
#include "main_window/MainWindow.h"

#include "app/AppState.h"
#include "catalog/ViewBuilders.h"
#include "controls/GameTile.h"
#include "controls/ImageButtons.h"
#include "controls/PictureBox.h"
#include "main_window/DetailPanel.h"
#include "main_window/Navigation.h"
#include "player/GameLauncher.h"
#include "search/MyGames.h"
#include "platform/StatisticsBrowser.h"
#include "platform/WebBrowser.h"

#include <QLabel>
#include <QLineEdit>

void MainWindow::showFeaturedGames() {
    hideGameDetails();
    showEmptyNotice(false);
    qint32 start = 1;
    views_->showFeaturedGames(start);
}

void MainWindow::showGames(qint32& startId, const QString& filterText) {
    hideGameDetails();
    showEmptyNotice(false);
    views_->showGames(startId, filterText);
}

void MainWindow::showCategories(qint32& startId) {
    hideGameDetails();
    showEmptyNotice(false);
    views_->showCategories(startId);
}

void MainWindow::requestStatistics(const QString& page) {
    if (state_.discoveringServer) {
        pendingStatistics_.append(page);
        return;
    }
    services_.statistics->navigate(state_.serverUrl + page);
}

// The hot button shows the recommendation page again, whatever the page did meanwhile. The first
// press makes the web view, which opens on that page.
void MainWindow::refreshWeb() {
    if (!hotView_) {
        createWebView();
    } else if (!startPage_.isEmpty()) {
        hotView_->navigate(startPage_);
    }
}

QWidget* MainWindow::controlWidget(Control control) const {
    switch (control) {
    case Control::CategoriesButton:
        return categoriesButton_;
    case Control::PickForMeButton:
        return pickForMeButton_;
    case Control::NextBatchButton:
        return nextBatchButton_;
    case Control::ListCaption:
        return listCaption_;
    case Control::HotView:
        return webContainer_;
    case Control::CategoryLabel:
        return detailPanel_->categoryLabel();
    case Control::SearchField:
        return searchField_;
    }
    return nullptr;
}

void MainWindow::setControlVisible(Control control, bool visible) {
    if (QWidget* w = controlWidget(control)) {
        w->setVisible(visible);
        if (visible && control == Control::HotView) {
            w->raise();
        }
    }
    // Put away, the hot page is frozen so the web engine stays quiet behind the other views.
    if (control == Control::HotView && hotView_) {
        hotView_->setControlVisible(visible);
    }
}

bool MainWindow::isControlVisible(Control control) const {
    // Its own flag: the content area is hidden while a view is built, its children are not.
    const QWidget* w = controlWidget(control);
    return w && !w->isHidden();
}

std::optional<NavigationHost::TileEntry> MainWindow::entryOfTile(int tile) const {
    const auto& shown = views_->shown();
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
    case ShownEntry::Kind::Recent:
        entry.kind = TileEntry::Kind::Recent;
        break;
    case ShownEntry::Kind::Favourites:
        entry.kind = TileEntry::Kind::Favourites;
        break;
    }
    entry.id = e.id;
    entry.caption = e.name;
    return entry;
}

void MainWindow::onNavButtonPressed(int index, int, int) {
    if (imageButtons_) {
        imageButtons_->onPressed(navButtons_[size_t(index)], index + 1);
    }
}

void MainWindow::onNavButtonHovered(int index, Qt::MouseButtons buttons, int x, int y) {
    PictureBox* box = navButtons_[size_t(index)];
    if (imageButtons_) {
        imageButtons_->onHovered(box, index + 1, QPoint(x, y));
    }
    hintText_->setText(Navigation::kHints[index]);
    if (buttons == Qt::NoButton) {
        const bool inside = x >= 0 && x <= box->width() && y >= 0 && y <= box->height();
        hintBubble_->setVisible(inside);
        if (inside) {
            hintBubble_->raise();
        }
    }
}

void MainWindow::onNavButtonReleased(int index, int y) {
    PictureBox* box = navButtons_[size_t(index)];
    if (y > box->height()) {
        return;
    }
    if (imageButtons_) {
        imageButtons_->onReleased(box, index + 1);
    }
    nav_->onNavButtonReleased(index, y, box->height());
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

void MainWindow::onTileDoubleClicked(int index) {
    // Category and tag tiles open lists; only game lists and the home view start games.
    if (isControlVisible(Control::PickForMeButton) || state_.homeView) {
        launchGame(index);
    }
}

void MainWindow::launchGame(int slot) {
    const auto& shown = views_->shown();
    if (slot < 0 || size_t(slot) >= shown.size()) {
        return;
    }
    // The entry holds the whole name; the tile's caption may be shortened to fit.
    const ShownEntry entry = shown[size_t(slot)];
    if (launcher_->launch({entry.id, entry.name, entry.address}) && entry.kind == ShownEntry::Kind::Game &&
        entry.id > 0) {
        services_.myGames->recordPlayed(entry.id);
    }
}
