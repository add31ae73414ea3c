// Finding a game: the search field and its typing pause, the list views of search results and of the
// player's own lists, and the game tiles' right-click menu.
#include "main_window/MainWindow.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/Page.h"
#include "catalog/PageBuilder.h"
#include "controls/GameTile.h"
#include "controls/PictureBox.h"
#include "browse/Navigation.h"
#include "platform/BgrColor.h"
#include "player/GameLauncher.h"
#include "search/GameSearch.h"
#include "mygames/MyGames.h"

#include <QAction>
#include <QCoreApplication>
#include <QDebug>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSignalBlocker>
#include <QTextBoundaryFinder>
#include <QValidator>

namespace {

// Long enough that a word typed at speed is searched once, short enough to feel immediate.
constexpr int kTypingPauseMs = 150;
// Typed text longer than this cannot match any name worth showing and would only stretch the caption.
constexpr int kMaxSearchLength = 40;

QString placeholderText() {
    return QCoreApplication::translate("MainWindow", "搜索游戏：名称或拼音首字母");
}
QString nothingFoundText() {
    return QCoreApplication::translate("MainWindow", "没有找到相关游戏");
}
QString nothingPlayedText() {
    return QCoreApplication::translate("MainWindow", "还没有玩过游戏");
}
QString noFavouritesText() {
    return QCoreApplication::translate("MainWindow", "还没有收藏游戏：在游戏上点右键，选“收藏”");
}
QString nothingDownloadedText() {
    return QCoreApplication::translate("MainWindow", "还没有下载过游戏");
}
QString favouriteText() {
    return QCoreApplication::translate("MainWindow", "收藏");
}
QString unfavouriteText() {
    return QCoreApplication::translate("MainWindow", "取消收藏");
}
QString playText() {
    return QCoreApplication::translate("MainWindow", "开始游戏");
}

// Keeps the typed text to kMaxSearchLength UTF-16 units without splitting a character: QLineEdit's
// own maximum cuts between the halves of a surrogate pair and leaves a lone one, shown as "�".
class SearchLengthLimit final : public QValidator {
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override {
        if (input.size() > kMaxSearchLength) {
            QTextBoundaryFinder characters(QTextBoundaryFinder::Grapheme, input);
            characters.setPosition(kMaxSearchLength);
            if (!characters.isAtBoundary()) {
                characters.toPreviousBoundary();
            }
            input.truncate(qMax<qsizetype>(characters.position(), 0));
            pos = qMin(pos, int(input.size()));
        }
        return Acceptable;
    }
};

QString rgba(const QColor& c) {
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

void MainWindow::createSearchControls() {
    searchField_ = new QLineEdit(panelBackground_);
    searchField_->setPlaceholderText(placeholderText());
    searchField_->setValidator(new SearchLengthLimit(searchField_));
    searchField_->setClearButtonEnabled(false);
    searchField_->setAttribute(Qt::WA_InputMethodEnabled);
    searchField_->installEventFilter(this);
    searchField_->setAccessibleName(tr("搜索游戏"));
    searchField_->hide();
    searchTimer_.setSingleShot(true);
    searchTimer_.setInterval(kTypingPauseMs);
    connect(&searchTimer_, &QTimer::timeout, this, [this] { onSearchTimer(); });
    // textChanged also reports what an input method commits.
    connect(searchField_.data(), &QLineEdit::textChanged, this, [this] { searchTimer_.start(); });

    emptyNotice_ = new QLabel(panelBackground_);
    emptyNotice_->setAlignment(Qt::AlignCenter);
    emptyNotice_->setAttribute(Qt::WA_TranslucentBackground);
    emptyNotice_->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont noticeFont = emptyNotice_->font();
    noticeFont.setPointSizeF(12);
    emptyNotice_->setFont(noticeFont);
    emptyNotice_->hide();

    tileMenu_ = new QMenu(this);
}

// The field and the menu take the skin's breadcrumb colour for their edges, so they sit with the
// caption text on either kind of skin.
void MainWindow::styleSearchControls() {
    const QColor accent = BgrColor::toQColor(ctx_.breadcrumbColor);
    const QColor edge = accent.lightness() > 200 ? accent.darker(140) : accent;
    searchField_->setStyleSheet(
        QStringLiteral("QLineEdit { border: 1px solid %1; border-radius: 13px; padding: 0 12px;"
                       " background: rgba(255, 255, 255, 235); color: #202020;"
                       " selection-background-color: %2; selection-color: white; }"
                       "QLineEdit:focus { border: 2px solid %2; padding: 0 11px; }")
            .arg(rgba(edge), rgba(QColor(58, 128, 210))));
    QPalette p = searchField_->palette();
    p.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
    searchField_->setPalette(p);


    tileMenu_->setAttribute(Qt::WA_TranslucentBackground);
    tileMenu_->setWindowFlags(tileMenu_->windowFlags() | Qt::FramelessWindowHint | Qt::NoDropShadowWindowHint);
    tileMenu_->setStyleSheet(
        QStringLiteral("QMenu { background: rgba(20, 30, 48, 235); border: 1px solid %1; border-radius: 4px;"
                       " padding: 5px 0; color: white; }"
                       "QMenu::item { padding: 5px 26px 5px 18px; background: transparent; }"
                       "QMenu::item:selected { background: rgba(58, 128, 210, 220); }"
                       "QMenu::separator { height: 1px; background: rgba(255, 255, 255, 60); margin: 3px 8px; }")
            .arg(rgba(QColor(255, 255, 255, 90))));
}

bool MainWindow::onSearchFieldKey(QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape) {
        return false;
    }
    {
        const QSignalBlocker quiet(searchField_);
        searchField_->clear();
    }
    searchTimer_.stop();
    nav_->onSearchTextChanged(QString());
    return true;
}

void MainWindow::onSearchTimer() {
    hideGameDetails();
    nav_->onSearchTextChanged(searchField_->text());
}

void MainWindow::clearSearchText() {
    searchTimer_.stop();
    if (!searchField_) {
        return; // nothing was typed before there was a field
    }
    const QSignalBlocker quiet(searchField_);
    searchField_->clear();
}

bool MainWindow::prepareSearch() {
    if (!search_) {
        auto index = std::make_unique<GameSearch>();
        QString error;
        if (!index->load(ctx_.catalog, &error)) {
            qWarning().noquote() << "cannot search the catalog:" << error;
            return false;
        }
        search_ = std::move(index);
    }
    return true;
}

std::vector<qint32> MainWindow::findGames(const QString& text) {
    return prepareSearch() ? search_->find(text) : std::vector<qint32>{};
}

std::vector<qint32> MainWindow::playerList(BrowseView::List list) {
    // Games a newer catalog dropped leave the lists, and the file with its next change.
    if (ctx_.catalog.isOpen()) {
        services_.myGames->forgetMissing([this](qint32 id) { return !pages_->existingGames({id}).empty(); });
    }
    return list == BrowseView::List::Favourites ? services_.myGames->favourites() : services_.myGames->recent();
}

void MainWindow::showEmptyNotice(bool shown) {
    if (!emptyNotice_) {
        if (!shown) {
            return;
        }
        createLateControls();
    }
    if (shown) {
        switch (nav_->view().list) {
        case BrowseView::List::Recent:
            emptyNotice_->setText(nothingPlayedText());
            break;
        case BrowseView::List::Favourites:
            emptyNotice_->setText(noFavouritesText());
            break;
        case BrowseView::List::Downloaded:
            emptyNotice_->setText(nothingDownloadedText());
            break;
        case BrowseView::List::Search:
            emptyNotice_->setText(nothingFoundText());
            break;
        }
        // The notice reads like the breadcrumb above it.
        QPalette notice = emptyNotice_->palette();
        notice.setColor(QPalette::WindowText, listCaption_->palette().color(QPalette::WindowText));
        emptyNotice_->setPalette(notice);
        emptyNotice_->raise();
    }
    emptyNotice_->setVisible(shown);
}

void MainWindow::fitListCaption() {
    // A little air between the caption's end and the field's rounded edge.
    constexpr int kGap = 8;
    if (!listCaption_) {
        return;
    }
    QString shown = listCaptionText_;
    if (searchField_ && !searchField_->isHidden()) {
        const int room = searchField_->x() - kGap - listCaption_->x() - offlineNoticeRoom();
        // The middle goes: the caption's start says which view this is, its end how many games.
        shown = listCaption_->fontMetrics().elidedText(listCaptionText_, Qt::ElideMiddle, qMax(room, 0));
    }
    listCaption_->setText(shown);
    // The whole text, also when the row shows it shortened.
    listCaption_->setAccessibleDescription(listCaptionText_);
    // Measuring loads the caption's font: a hidden caption (the home view's) is measured when shown.
    if (!listCaption_->isHidden()) {
        listCaption_->adjustSize();
    }
    placeOfflineNotice();
}

// Made on demand: to their callers the field and the menu are there from the start.
QLineEdit* MainWindow::searchField() {
    createLateControls();
    return searchField_;
}

QMenu* MainWindow::tileMenu() {
    createLateControls();
    return tileMenu_;
}

QString MainWindow::emptyNotice() const {
    return !emptyNotice_ || emptyNotice_->isHidden() ? QString() : emptyNotice_->text();
}

void MainWindow::onTileContextMenu(int index, QPoint globalPos) {
    const std::optional<PageEntry> shown = nav_->entryOfTile(index);
    if (!shown || shown->kind != PageEntry::Kind::Game || shown->id <= 0) {
        return;
    }
    hideGameDetails();
    hoverTimer_.stop();
    createLateControls();
    // The entry is copied: the view may change while the menu is open.
    const PageEntry entry = *shown;
    const bool favourite = services_.myGames->isFavourite(entry.id);
    tileMenu_->clear();
    connect(tileMenu_->addAction(favourite ? unfavouriteText() : favouriteText()), &QAction::triggered, this,
            [this, entry, favourite] {
                services_.myGames->setFavourite(entry.id, !favourite);
                nav_->onFavouritesChanged();
            });
    tileMenu_->addSeparator();
    connect(tileMenu_->addAction(playText()), &QAction::triggered, this, [this, entry] {
        if (launcher_->launch({entry.id, entry.name, entry.address, false})) {
            services_.myGames->recordPlayed(entry.id);
        }
    });
    // popup, not exec: the window's handlers never run inside a nested event loop.
    tileMenu_->popup(globalPos);
}
