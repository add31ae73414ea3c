// The main window with the keyboard alone: the focus order and its ring, the keys of the grid and the
// navigation bar, and the names a screen reader reads for the tiles and buttons.
#include "main_window/MainWindow.h"

#include "browse/GameDetails.h"
#include "browse/Navigation.h"
#include "catalog/Page.h"
#include "controls/AccessibleControl.h"
#include "controls/FocusRing.h"
#include "controls/GameTile.h"
#include "controls/ImageButtons.h"
#include "controls/PictureBox.h"
#include "main_window/DetailPanel.h"

#include <QAccessible>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool shown(const QWidget* w) {
    return w && w->isVisible();
}

// The tile nearest `from` in direction (dx, dy) among `tiles`: ahead in that direction, then the
// least sideways distance, then the nearest. Null when there is none.
GameTile* nearestTile(const std::vector<GameTile*>& tiles, const GameTile* from, int dx, int dy) {
    const QPoint origin = from->geometry().center();
    GameTile* best = nullptr;
    qint64 bestSide = std::numeric_limits<qint64>::max();
    qint64 bestAhead = bestSide;
    for (GameTile* tile : tiles) {
        if (tile == from) {
            continue;
        }
        const QPoint d = tile->geometry().center() - origin;
        const int ahead = dx * d.x() + dy * d.y();
        const int side = std::abs(dx != 0 ? d.y() : d.x());
        if (ahead <= 0) {
            continue;
        }
        if (side < bestSide || (side == bestSide && ahead < bestAhead)) {
            best = tile;
            bestSide = side;
            bestAhead = ahead;
        }
    }
    return best;
}

} // namespace

void MainWindow::setUpKeyboard() {
    AccessibleControl::install();
    focusRing_ = new FocusRing(this);
    for (int i = 0; i < 4; ++i) {
        PictureBox* box = navButtons_[size_t(i)];
        // The keys here give the buttons the focus; their policy stays NoFocus, so the focus Qt gives
        // on its own (the first tile when a window opens) is where it always was.
        box->setAccessibleName(
            QCoreApplication::translate("Navigation", qUtf8Printable(Navigation::kHints[i])));
        box->setAccessibleDescription(QStringLiteral("Alt+%1").arg(i + 1));
        box->setProperty(AccessibleControl::kRoleProperty, int(QAccessible::PushButton));
    }
    for (GameTile* button : {pickForMeButton_.data(), nextBatchButton_.data(), categoriesButton_.data()}) {
        button->setProperty(AccessibleControl::kRoleProperty, int(QAccessible::PushButton));
    }
    pickForMeButton_->setAccessibleName(tr("帮我选"));
    nextBatchButton_->setAccessibleName(tr("换一批"));
    categoriesButton_->setAccessibleName(tr("分类"));
    listCaption_->setAccessibleName(tr("位置"));
    setAccessibleName(windowTitle());
    qApp->installEventFilter(this);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { onFocusChanged(now); });
}

FocusRing* MainWindow::focusRing() const {
    return focusRing_;
}

std::vector<GameTile*> MainWindow::shownTiles() const {
    std::vector<GameTile*> shownOnes;
    for (int i = 0; i <= lastSlot_ && size_t(i) < tiles_.size(); ++i) {
        if (shown(tiles_[size_t(i)])) {
            shownOnes.push_back(tiles_[size_t(i)]);
        }
    }
    return shownOnes;
}

int MainWindow::slotOf(const QWidget* widget) const {
    for (size_t i = 0; i < tiles_.size(); ++i) {
        if (tiles_[i] == widget) {
            return int(i);
        }
    }
    return -1;
}

std::vector<QWidget*> MainWindow::focusOrder() const {
    std::vector<QWidget*> order;
    for (PictureBox* box : navButtons_) {
        if (shown(box)) {
            order.push_back(box);
        }
    }
    for (QWidget* w :
         {static_cast<QWidget*>(searchField_.data()), static_cast<QWidget*>(pickForMeButton_.data()),
          static_cast<QWidget*>(nextBatchButton_.data()), static_cast<QWidget*>(categoriesButton_.data())}) {
        if (shown(w)) {
            order.push_back(w);
        }
    }
    // The grid is one stop: the tile that had the focus last, or the first.
    const std::vector<GameTile*> tiles = shownTiles();
    if (!tiles.empty()) {
        QWidget* focus = QApplication::focusWidget();
        const bool inGrid = std::find(tiles.begin(), tiles.end(), focus) != tiles.end();
        order.push_back(inGrid ? focus : tiles.front());
    }
    return order;
}

void MainWindow::focusByKey(QWidget* widget) {
    if (!widget) {
        return;
    }
    const bool had = widget->hasFocus();
    focusingByKey_ = true;
    widget->setFocus(Qt::TabFocusReason);
    focusingByKey_ = false;
    // A control that had the focus already, or one in a window that is not active, gets no focus
    // signal; the ring and the panel still follow the key.
    if (had || QApplication::focusWidget() != widget) {
        onFocusChanged(widget, true);
    }
    // A tile that kept the focus across a page change shows another game: a screen reader hears of
    // it only from a new focus event.
    if (had && QAccessible::isActive()) {
        QAccessibleEvent focus(widget, QAccessible::Focus);
        QAccessible::updateAccessibility(&focus);
    }
}

void MainWindow::focusFirstTile() {
    const std::vector<GameTile*> tiles = shownTiles();
    if (!tiles.empty()) {
        focusByKey(tiles.front());
    }
}

void MainWindow::onFocusChanged(QWidget* now, bool byKey) {
    if (!focusRing_ || (now && now->window() != this)) {
        return;
    }
    if (!(byKey || focusingByKey_)) {
        // A pointer gave the focus: no ring, no panel of its own.
        if (now != focusRing_->target()) {
            focusRing_->follow(nullptr);
        }
        return;
    }
    focusRing_->follow(now);
    const int slot = slotOf(now);
    if (slot >= 0 && nav_->view().listsGames()) {
        describeTile(slot);
        showGameDetails(slot);
    } else if (detailPanelVisible()) {
        hideGameDetails();
    }
}

// Called while the page is handed over, before Navigation keeps it: the names come from `page`.
void MainWindow::nameTiles(const BrowseView& view, const Page& page) {
    const bool games = view.listsGames() || view.kind == BrowseView::Kind::Home;
    for (size_t i = 0; i < tiles_.size(); ++i) {
        GameTile* tile = tiles_[i];
        tile->setAccessibleName(i < page.entries.size() ? page.entries[i].name : QString());
        tile->setAccessibleDescription(QString());
        tile->setProperty(AccessibleControl::kRoleProperty,
                          int(games ? QAccessible::ListItem : QAccessible::PushButton));
    }
}

// A game tile's category joins its name when the tile is reached: read then, like the detail panel.
void MainWindow::describeTile(int slot) {
    GameTile* tile = tileAt(slot);
    const std::optional<PageEntry> entry = nav_->entryOfTile(slot);
    if (!tile || !entry || !entry->isGame()) {
        return;
    }
    if (const auto details = GameDetails::read(ctx_.catalog, entry->id)) {
        tile->setAccessibleDescription(details->category);
        QAccessibleEvent changed(tile, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void MainWindow::pressNavButton(int index) {
    PictureBox* box = navButtons_[size_t(index)];
    if (!shown(box)) {
        return;
    }
    imageButtons_->onPressed(box, index + 1);
    imageButtons_->onReleased(box, index + 1);
    nav_->onNavButtonReleased(index, 0, box->height());
    hintBubble_->hide();
}

void MainWindow::activateByKey(QWidget* focus) {
    for (int i = 0; i < 4; ++i) {
        if (focus == navButtons_[size_t(i)]) {
            pressNavButton(i);
            if (shownTiles().empty()) {
                focusByKey(focus);
            } else {
                focusFirstTile();
            }
            return;
        }
    }
    if (focus == pickForMeButton_) {
        onPickForMeClicked();
    } else if (focus == nextBatchButton_) {
        onNextBatchClicked();
        focusFirstTile();
    } else if (focus == categoriesButton_) {
        onCategoriesButtonReleased();
        focusFirstTile();
    } else if (const int slot = slotOf(focus); slot >= 0) {
        const BrowseView& view = nav_->view();
        if (view.listsGames() || view.kind == BrowseView::Kind::Home) {
            onTileDoubleClicked(slot);
        } else {
            onTileReleased(slot);
            focusFirstTile();
        }
    }
}

void MainWindow::goBack() {
    const BrowseView& view = nav_->view();
    if (view.isSearch()) {
        const QSignalBlocker quiet(searchField_);
        searchField_->clear();
        searchTimer_.stop();
        nav_->onSearchTextChanged(QString());
        focusFirstTile();
        return;
    }
    int button = -1;
    switch (view.kind) {
    case BrowseView::Kind::Home:
        return;
    case BrowseView::Kind::Filtered:
    case BrowseView::Kind::List:
        button = 3; // the categories they were opened from
        break;
    case BrowseView::Kind::AllGames:
        button = view.viaCategories ? 3 : 0;
        break;
    case BrowseView::Kind::Hot:
    case BrowseView::Kind::Categories:
        button = 0;
        break;
    }
    pressNavButton(button);
    focusFirstTile();
}

void MainWindow::focusSearch() {
    if (!shown(searchField_)) {
        pressNavButton(2); // the search field belongs to all games
    }
    if (shown(searchField_)) {
        focusByKey(searchField_);
        searchField_->selectAll();
    }
}

void MainWindow::moveInGrid(GameTile* from, int key) {
    const std::vector<GameTile*> tiles = shownTiles();
    const auto at = std::find(tiles.begin(), tiles.end(), from);
    if (at == tiles.end()) {
        return;
    }
    GameTile* to = nullptr;
    switch (key) {
    case Qt::Key_Right:
        to = std::next(at) != tiles.end() ? *std::next(at) : nullptr;
        break;
    case Qt::Key_Left:
        to = at != tiles.begin() ? *std::prev(at) : nullptr;
        break;
    case Qt::Key_Down:
        to = nearestTile(tiles, from, 0, 1);
        break;
    case Qt::Key_Up:
        to = nearestTile(tiles, from, 0, -1);
        break;
    case Qt::Key_Home:
        to = tiles.front();
        break;
    case Qt::Key_End:
        to = tiles.back();
        break;
    default:
        break;
    }
    if (to) {
        focusByKey(to);
        return;
    }
    // Past the last tile: the next page, when there is one.
    if ((key == Qt::Key_Right || key == Qt::Key_Down) && shown(nextBatchButton_)) {
        onNextBatchClicked();
        focusFirstTile();
    } else if (key == Qt::Key_Up) {
        focusByKey(navButtons_[0]);
    }
}

bool MainWindow::onWindowKey(QObject* receiver, QKeyEvent* event) {
    auto* target = qobject_cast<QWidget*>(receiver);
    QWidget* focus = QApplication::focusWidget();
    // Each key once, where it is first delivered: the focused control, or the window without one.
    if (!target || target->window() != this || target != (focus && focus->window() == this ? focus : this)) {
        return false;
    }
    // A key before the first frame was painted finds the whole window.
    createLateControls();
    const int key = event->key();
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    if (mods == Qt::AltModifier && key >= Qt::Key_1 && key <= Qt::Key_4) {
        activateByKey(navButtons_[size_t(key - Qt::Key_1)]);
        return true;
    }
    // The hot page's web view keeps its keys (its forms, its own Tab); only the keys above reach past it.
    const bool ours = !focus || focus == this || focus == searchField_ || slotOf(focus) >= 0 ||
                      std::find(navButtons_.begin(), navButtons_.end(), focus) != navButtons_.end() ||
                      focus == pickForMeButton_ || focus == nextBatchButton_ || focus == categoriesButton_;
    if (!ours) {
        return false;
    }
    if ((mods == Qt::ControlModifier && key == Qt::Key_F) ||
        (focus != searchField_ && mods == Qt::NoModifier && key == Qt::Key_Slash)) {
        focusSearch();
        return true;
    }
    if (key == Qt::Key_Tab || key == Qt::Key_Backtab) {
        if (mods & (Qt::ControlModifier | Qt::AltModifier)) {
            return false;
        }
        const std::vector<QWidget*> order = focusOrder();
        if (order.empty()) {
            return true;
        }
        const int step = (key == Qt::Key_Backtab || (mods & Qt::ShiftModifier)) ? -1 : 1;
        QWidget* current = focus;
        if (slotOf(focus) >= 0) {
            current = order.back(); // the grid's stop
        }
        const auto at = std::find(order.begin(), order.end(), current);
        int next = step > 0 ? 0 : int(order.size()) - 1;
        if (at != order.end()) {
            next = (int(at - order.begin()) + step + int(order.size())) % int(order.size());
        }
        focusByKey(order[size_t(next)]);
        return true;
    }
    if (focus == searchField_ && shown(searchField_)) {
        // The field keeps its editing keys; Enter and Down go to the results.
        if (mods == Qt::NoModifier &&
            (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down)) {
            if (searchTimer_.isActive()) {
                searchTimer_.stop();
                onSearchTimer();
            }
            focusFirstTile();
            return true;
        }
        return false;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
        const int slot = slotOf(focus);
        if (slot >= 0 && nav_->view().listsGames()) {
            onTileContextMenu(slot, focus->mapToGlobal(focus->rect().center()));
        }
        return true;
    }
    if (mods != Qt::NoModifier) {
        return false;
    }
    switch (key) {
    case Qt::Key_Backspace:
        goBack();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        activateByKey(focus);
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
        if (auto* tile = qobject_cast<GameTile*>(focus); tile && slotOf(tile) >= 0) {
            moveInGrid(tile, key);
        } else if (const auto nav = std::find(navButtons_.begin(), navButtons_.end(), focus);
                   nav != navButtons_.end()) {
            const int index = int(nav - navButtons_.begin());
            if (key == Qt::Key_Down) {
                focusFirstTile();
            } else if (key == Qt::Key_Left || key == Qt::Key_Right) {
                focusByKey(navButtons_[size_t((index + (key == Qt::Key_Right ? 1 : 3)) % 4)]);
            }
        } else if (!focus || focus == this) {
            focusByKey(navButtons_[0]);
        }
        return true;
    default:
        return false;
    }
}
