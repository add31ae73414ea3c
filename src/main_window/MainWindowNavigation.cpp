// The main window's side of navigation: switching views, the navigation bar's buttons and hints.
#include "main_window/MainWindow.h"

#include "catalog/Page.h"
#include "controls/GameTile.h"
#include "controls/ImageButtons.h"
#include "controls/PaintedReport.h"
#include "controls/PictureBox.h"
#include "browse/Navigation.h"
#include "main_window/DetailPanel.h"
#include "player/GameLauncher.h"
#include "mygames/MyGames.h"
#include "platform/StatisticsBrowser.h"
#include "platform/WebBrowser.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>

namespace {

// The view's name in the readiness line of a shown page.
QString readinessName(BrowseView::Kind kind) {
    switch (kind) {
    case BrowseView::Kind::Home:
        return QStringLiteral("home");
    case BrowseView::Kind::Hot:
        return QStringLiteral("hot");
    case BrowseView::Kind::AllGames:
        return QStringLiteral("all games");
    case BrowseView::Kind::Categories:
        return QStringLiteral("categories");
    case BrowseView::Kind::Filtered:
        return QStringLiteral("games");
    case BrowseView::Kind::List:
        return QStringLiteral("list");
    }
    return QString();
}

} // namespace

void MainWindow::showPage(const BrowseView& view, const Page& page) {
    // A list says which (a search says its text): the lines of a search typed letter by letter differ.
    reportWhenPainted(this, QStringLiteral("page ") + readinessName(view.kind) +
                                (view.kind == BrowseView::Kind::List ? QLatin1Char(' ') + view.name : QString()));
    hideGameDetails();
    showEmptyNotice(false);
    if (loadingBar_) {
        loadingBar_->hide();
    }
    if (page.caption) {
        setListCaption(*page.caption);
    }
    if (page.outcome == Page::Outcome::BeyondEnd) {
        // Nothing past the end: the grid keeps the page before, and its pictures keep coming.
        nextBatchButton_->hide();
        return;
    }
    renderTiles(page);
    nameTiles(view, page);
    if (!page.homeLayout) {
        createLateControls();
        nextBatchButton_->setVisible(page.hasNext);
        pickForMeButton_->setVisible(page.pickForMe);
    } else {
        nextBatchButton_->hide();
        pickForMeButton_->hide();
    }
    if (view.kind == BrowseView::Kind::List) {
        showEmptyNotice(page.outcome == Page::Outcome::Empty);
    }
}

void MainWindow::requestStatistics(const QString& page) {
    if (ctx_.discoveringServer) {
        pendingStatistics_.append(page);
        return;
    }
    services_.statistics->navigate(ctx_.serverUrl + page);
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
        return detailPanel_ ? detailPanel_->categoryLabel() : nullptr;
    case Control::SearchField:
        return searchField_;
    }
    return nullptr;
}

void MainWindow::setControlVisible(Control control, bool visible) {
    if (visible && control != Control::HotView) {
        createLateControls();
    }
    if (visible && control == Control::HotView) {
        showHotBackdrop();
    }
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
    placeOfflineNotice();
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
    hintText_->setText(QCoreApplication::translate("Navigation", qUtf8Printable(Navigation::kHints[index])));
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
    const BrowseView& view = nav_->view();
    if (view.listsGames() || view.kind == BrowseView::Kind::Home) {
        launchGame(index);
    }
}

void MainWindow::launchGame(int slot) {
    const std::optional<PageEntry> entry = nav_->entryOfTile(slot);
    if (!entry || !entry->isGame()) {
        return;
    }
    // The entry holds the whole name; the tile's caption may be shortened to fit.
    if (launcher_->launch({entry->id, entry->name, entry->address, entry->kind == PageEntry::Kind::Featured}) &&
        entry->kind == PageEntry::Kind::Game && entry->id > 0) {
        services_.myGames->recordPlayed(entry->id);
    }
}
