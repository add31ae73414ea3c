/*
 * Keeps the current BrowseView and the page built for it, and turns each control event into a new
 * view. Each handler sets the view, toggles the controls that belong to it through the host,
 * reports the visit, and has PageBuilder build the page that the host then shows. page_ is the
 * last page the grid accepted, so tile lookups and "换一批" follow what is on screen. The hot view
 * builds no page, so page_ stays that of the view before it.
 */
#include "browse/Navigation.h"

#include "catalog/PageBuilder.h"
#include "browse/NavigationHost.h"

using Control = NavigationHost::Control;
using Kind = BrowseView::Kind;

// Indexed by navigation button: 0 home, 1 hot, 2 all games, 3 categories, the same order
// onNavButtonReleased uses.
const QStringList Navigation::kPictures = {QStringLiteral("home.png"), QStringLiteral("Hot.png"),
                                           QStringLiteral("new.png"), QStringLiteral("list.png")};
const QStringList Navigation::kHints = {
    QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "Tembrisk游戏合集")),
    QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "最新免费网页游戏推荐")),
    QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "热门单机小游戏大全")),
    QStringLiteral(QT_TRANSLATE_NOOP("Navigation", "小游戏分类大全"))};
const QStringList Navigation::kStatisticsPages = {
    QStringLiteral("xyxtj.html?home"), QStringLiteral("xyxtj.html?hot"), QStringLiteral("xyxtj.html?new"),
    QStringLiteral("xyxtj.html?pool")};

Navigation::Navigation(const PageBuilder& pages, NavigationHost& host) : pages_(pages), host_(host) {}

std::optional<PageEntry> Navigation::entryOfTile(int tile) const {
    if (tile < 0 || size_t(tile) >= page_.entries.size()) {
        return std::nullopt;
    }
    return page_.entries[size_t(tile)];
}

void Navigation::open(BrowseView view) {
    // Every opened view starts at its first page, whatever firstId the caller set.
    view.firstId = 1;
    view_ = std::move(view);
    showPage();
}

bool Navigation::showPage() {
    Page page = pages_.build(view_);
    host_.showPage(view_, page);
    if (page.outcome == Page::Outcome::BeyondEnd) {
        // The grid keeps the page before, which now has nothing after it.
        page_.hasNext = false;
        return false;
    }
    page_ = std::move(page);
    return true;
}

void Navigation::showHome() {
    open(BrowseView::home());
}

bool Navigation::onNavButtonReleased(int index, int y, int buttonHeight) {
    // An index outside 0..3 is ignored as well, since the lookup tables hold four entries.
    if (y > buttonHeight || index < 0 || index > 3) {
        return false;
    }
    host_.setControlVisible(Control::CategoryLabel, false);
    // Only the all-games button shows the search field; every other button hides and empties it.
    setSearchable(index == 2);
    if (index == 0) {
        host_.requestStatistics(kStatisticsPages[0]);
        host_.setControlVisible(Control::CategoriesButton, false);
        host_.setControlVisible(Control::PickForMeButton, false);
        host_.setControlVisible(Control::ListCaption, false);
        open(BrowseView::home());
        host_.setControlVisible(Control::HotView, false);
        host_.setControlVisible(Control::NextBatchButton, false);
        return true;
    }
    host_.setControlVisible(Control::HotView, false);
    switch (index) {
    case 1:
        // view_ changes without a page being built, so page_ keeps the previous view's page.
        view_ = BrowseView::hot();
        host_.setControlVisible(Control::HotView, true);
        host_.setControlVisible(Control::PickForMeButton, false);
        host_.setControlVisible(Control::NextBatchButton, false);
        host_.refreshWeb();
        host_.requestStatistics(kStatisticsPages[1]);
        break;
    case 2:
        host_.requestStatistics(kStatisticsPages[2]);
        host_.setControlVisible(Control::CategoriesButton, false);
        host_.setControlVisible(Control::ListCaption, false);
        open(BrowseView::allGames(false));
        break;
    default:
        host_.requestStatistics(kStatisticsPages[3]);
        host_.setControlVisible(Control::CategoriesButton, true);
        host_.setControlVisible(Control::ListCaption, true);
        open(BrowseView::categories());
        break;
    }
    return true;
}

void Navigation::onCategoriesButtonReleased() {
    // Works as a toggle: from the category view it goes to all games opened via categories, with
    // the search field shown; from any other view it goes to the categories.
    const bool toCategories = view_.kind != Kind::Categories;
    setSearchable(!toCategories);
    if (toCategories) {
        host_.setControlVisible(Control::PickForMeButton, false);
        open(BrowseView::categories());
    } else {
        host_.setControlVisible(Control::PickForMeButton, true);
        open(BrowseView::allGames(true));
    }
}

BrowseView Navigation::playerListView(BrowseView::List list, const QString& name) const {
    if (list == BrowseView::List::Downloaded) {
        // Read from the data folder each time it opens: a game finished a minute ago is in it.
        return BrowseView::playerList(list, name, pages_.downloadedGames());
    }
    // A list may name games a newer catalog no longer has: they are neither shown nor counted.
    return BrowseView::playerList(list, name, pages_.existingGames(host_.playerList(list)));
}

void Navigation::onTileReleased(int tile) {
    // Only tiles of the category view open something here.
    if (view_.kind != Kind::Categories) {
        return;
    }
    // The tile opens the entry it shows, so later pages of the category view open the right tag.
    const std::optional<PageEntry> entry = entryOfTile(tile);
    if (!entry) {
        return;
    }
    BrowseView next;
    switch (entry->kind) {
    case PageEntry::Kind::Category:
    case PageEntry::Kind::Tag:
        next = BrowseView::filtered(entry->filterText(), entry->name);
        break;
    case PageEntry::Kind::Recent:
        next = playerListView(BrowseView::List::Recent, entry->name);
        break;
    case PageEntry::Kind::Favourites:
        next = playerListView(BrowseView::List::Favourites, entry->name);
        break;
    case PageEntry::Kind::Downloaded:
        next = playerListView(BrowseView::List::Downloaded, entry->name);
        break;
    case PageEntry::Kind::Game:
    case PageEntry::Kind::Featured:
        return;
    }
    host_.setControlVisible(Control::PickForMeButton, true);
    open(std::move(next));
}

void Navigation::onNextBatchClicked() {
    // Home and hot have no further pages; for other views, hasNext of the page on show decides.
    if (view_.kind == Kind::Home || view_.kind == Kind::Hot || !page_.hasNext) {
        return;
    }
    const qint32 shownFirst = view_.firstId;
    view_.firstId = page_.nextFirstId;
    // On BeyondEnd the grid kept the old page, so firstId goes back to match it. A view on 33 with
    // nextFirstId 65 returns to 33, and because hasNext is now false, the next click does nothing.
    if (!showPage()) {
        view_.firstId = shownFirst;
    }
}

void Navigation::onFavouritesChanged() {
    if (!view_.isList(BrowseView::List::Favourites)) {
        return;
    }
    const qint32 shownFirst = view_.firstId;
    view_ = playerListView(BrowseView::List::Favourites, view_.name);
    // The list is rebuilt from the host, and a page now past the end falls back to the first. With
    // 32 favourites left, a view on 33 reopens at 1; with 33 left, it stays on 33.
    view_.firstId = shownFirst > qint32(view_.ids.size()) ? 1 : shownFirst;
    showPage();
}

void Navigation::setSearchable(bool searchable) {
    host_.setControlVisible(Control::SearchField, searchable);
    if (!searchable) {
        host_.clearSearchText();
    }
}

void Navigation::onSearchTextChanged(const QString& text) {
    if (!view_.searchable()) {
        return;
    }
    // simplified() trims and collapses inner whitespace, so text of spaces only counts as empty.
    // The shown name uses this form, while findGames gets the text as typed.
    const QString shown = text.simplified();
    if (shown.isEmpty()) {
        // Empty text only leaves search results; on the all-games view it changes nothing.
        if (view_.isSearch()) {
            // Back to the all-games view the search started from.
            const bool viaCategories = view_.viaCategories;
            if (!viaCategories) {
                host_.setControlVisible(Control::ListCaption, false);
            }
            host_.setControlVisible(Control::PickForMeButton, true);
            open(BrowseView::allGames(viaCategories));
        }
        return;
    }
    // Carried over from the current view, so clearing the search later returns to the same
    // all-games variant.
    const bool viaCategories = view_.viaCategories;
    host_.setControlVisible(Control::ListCaption, true);
    host_.setControlVisible(Control::PickForMeButton, true);
    open(BrowseView::search(shown, host_.findGames(text), viaCategories));
}
