/*
 * Turns the main window's navigation events into changes of AppState and calls on the host. The
 * handlers that open a view reset the paging start and the view flags, set the flags of the view
 * they open, and have the host build it from page 1. onNextBatchClicked later reads those flags to
 * pick which builder pages further. The search field belongs to the all-games view: setSearchable
 * empties the listed games and shows, hides or clears the field. The search handler remembers
 * which breadcrumb to go back to once its text is emptied.
 */
#include "main_window/Navigation.h"

#include "app/AppState.h"
#include "main_window/NavigationHost.h"

using Control = NavigationHost::Control;

// Indexed by navigation button 0..3, in the same order as kHints and kStatisticsPages.
const QStringList Navigation::kPictures = {QStringLiteral("home.png"), QStringLiteral("Hot.png"),
                                           QStringLiteral("new.png"), QStringLiteral("list.png")};
const QStringList Navigation::kHints = {
    QStringLiteral("Tembrisk游戏合集"), QStringLiteral("最新免费网页游戏推荐"),
    QStringLiteral("热门单机小游戏大全"), QStringLiteral("小游戏分类大全")};
const QStringList Navigation::kStatisticsPages = {
    QStringLiteral("xyxtj.html?home"), QStringLiteral("xyxtj.html?hot"), QStringLiteral("xyxtj.html?new"),
    QStringLiteral("xyxtj.html?pool")};

namespace {

// A list opened anew starts at 1. The builders take the start by reference and write the paging
// state themselves, so they get a start of their own rather than the paging state it would alias.
template <typename Build> void fromFirstPage(Build build) {
    qint32 start = 1;
    build(start);
}

} // namespace

Navigation::Navigation(AppState& state, NavigationHost& host) : state_(state), host_(host) {}

bool Navigation::onNavButtonReleased(int index, int y, int buttonHeight) {
    // A release with y past the button's height happened after the pointer left the button, so it
    // does not count.
    if (y > buttonHeight || index < 0 || index > 3) {
        return false;
    }
    host_.setControlVisible(Control::CategoryLabel, false);
    // Only button 2 (all games) keeps the search field; every other button also drops any search
    // or player list that was showing.
    setSearchable(index == 2);
    // The flags are all cleared first, so each branch below sets only the one that belongs to its
    // view.
    state_.nextPageStart = 1;
    state_.homeView = false;
    state_.allGamesView = false;
    state_.categoryView = false;
    // Home shows featured games instead of a paged list, so it hides every list control and
    // returns before the shared HotView step.
    if (index == 0) {
        state_.homeView = true;
        host_.requestStatistics(kStatisticsPages[0]);
        host_.setControlVisible(Control::CategoriesButton, false);
        host_.setControlVisible(Control::PickForMeButton, false);
        host_.setControlVisible(Control::ListCaption, false);
        host_.showFeaturedGames();
        host_.setControlVisible(Control::HotView, false);
        host_.setControlVisible(Control::PickForMeButton, false);
        host_.setControlVisible(Control::NextBatchButton, false);
        return true;
    }
    host_.setControlVisible(Control::HotView, false);
    switch (index) {
    // The hot view is a web page: the host refreshes it, and no list builder runs.
    case 1:
        host_.setControlVisible(Control::HotView, true);
        host_.setControlVisible(Control::PickForMeButton, false);
        host_.setControlVisible(Control::NextBatchButton, false);
        host_.refreshWeb();
        host_.requestStatistics(kStatisticsPages[1]);
        break;
    case 2:
        host_.requestStatistics(kStatisticsPages[2]);
        state_.allGamesView = true;
        host_.setControlVisible(Control::CategoriesButton, false);
        host_.setControlVisible(Control::ListCaption, false);
        fromFirstPage([&](qint32& start) { host_.showGames(start, QString()); });
        break;
    // Button 3, the category overview: its breadcrumb is kAllCategories, which
    // onCategoriesButtonReleased later checks to decide which way to toggle.
    default:
        host_.requestStatistics(kStatisticsPages[3]);
        host_.setControlVisible(Control::CategoriesButton, true);
        host_.setControlVisible(Control::ListCaption, true);
        state_.categoryView = true;
        state_.breadcrumb = kAllCategories;
        fromFirstPage([&](qint32& start) { host_.showCategories(start); });
        break;
    }
    return true;
}

void Navigation::onCategoriesButtonReleased() {
    state_.nextPageStart = 1;
    // Works as a toggle on the breadcrumb. From any games list it goes to the category overview;
    // from ">> 全部分类" it goes to all games, with the search field shown.
    const bool toCategories = state_.breadcrumb != kAllCategories;
    setSearchable(!toCategories);
    if (toCategories) {
        state_.categoryView = true;
        state_.breadcrumb = kAllCategories;
        host_.setControlVisible(Control::PickForMeButton, false);
        fromFirstPage([&](qint32& start) { host_.showCategories(start); });
    } else {
        state_.categoryView = false;
        state_.breadcrumb = kAllGames;
        host_.setControlVisible(Control::PickForMeButton, true);
        fromFirstPage([&](qint32& start) { host_.showGames(start, QString()); });
    }
}

void Navigation::onTileReleased(int tile) {
    // Returns when pick-for-me is showing, because that marks a list of games whose tiles are not
    // categories or tags; the home view and negative slots are ignored too.
    if (state_.homeView || host_.isControlVisible(Control::PickForMeButton) || tile < 0) {
        return;
    }
    // The tile opens the entry it shows, so later pages of the category view open the right tag.
    const auto entry = host_.entryOfTile(tile);
    QString filter;
    QString caption;
    if (entry) {
        using Kind = NavigationHost::TileEntry::Kind;
        // For example, category 7 filters with "7", and tag 12 filters with "/12/". The two forms
        // tell the games builder which kind of match to make.
        if (entry->kind == Kind::Category) {
            filter = QString::number(entry->id);
        } else if (entry->kind == Kind::Tag) {
            filter = QLatin1Char('/') + QString::number(entry->id) + QLatin1Char('/');
        } else if (entry->kind == Kind::Recent || entry->kind == Kind::Favourites) {
            state_.nextPageStart = 1;
            host_.setControlVisible(Control::PickForMeButton, true);
            state_.categoryView = false;
            state_.breadcrumb = kCrumbPrefix + entry->caption;
            state_.listView = entry->kind == Kind::Recent ? AppState::ListView::Recent : AppState::ListView::Favourites;
            state_.listedGames = host_.playerList(entry->kind);
            fromFirstPage([&](qint32& start) { host_.showListedGames(start); });
            return;
        } else {
            return;
        }
        caption = entry->caption;
    } else {
        return;
    }
    state_.nextPageStart = 1;
    host_.setControlVisible(Control::PickForMeButton, true);
    state_.categoryView = false;
    // The breadcrumb names the opened entry, for example ">> " plus the category caption.
    state_.breadcrumb = kCrumbPrefix + caption;
    fromFirstPage([&](qint32& start) { host_.showGames(start, filter); });
}

void Navigation::onNextBatchClicked() {
    if (state_.homeView) {
        return;
    }
    // A listed-games view (search, recent or favourites) takes precedence, because its flags leave
    // categoryView false and it would otherwise page the catalog instead.
    if (state_.listView != AppState::ListView::None) {
        host_.showListedGames(state_.nextPageStart);
        return;
    }
    // A filtered games list from a tile also has categoryView false, so it pages through showGames
    // as well.
    if (state_.allGamesView || !state_.categoryView) {
        // The builder advances NextPageStart itself; pass a copy of the filter it replaces.
        const QString filter = state_.gameFilterText;
        host_.showGames(state_.nextPageStart, filter);
    } else {
        host_.showCategories(state_.nextPageStart);
    }
}

void Navigation::setSearchable(bool searchable) {
    // Leaving the searchable views also ends any player list, so onNextBatchClicked no longer
    // pages it.
    state_.listView = AppState::ListView::None;
    state_.listedGames.clear();
    host_.setControlVisible(Control::SearchField, searchable);
    if (!searchable) {
        host_.clearSearchText();
    }
}

void Navigation::showAllGamesAgain() {
    state_.listView = AppState::ListView::None;
    state_.listedGames.clear();
    state_.nextPageStart = 1;
    state_.categoryView = false;
    // Goes back to the breadcrumb saved when the search began, which is kAllGames unless the
    // search started from the navigation bar's view.
    state_.breadcrumb = breadcrumbBeforeSearch_;
    if (searchFromNavBar_) {
        state_.allGamesView = true;
        host_.setControlVisible(Control::ListCaption, false);
    }
    host_.setControlVisible(Control::PickForMeButton, true);
    fromFirstPage([&](qint32& start) { host_.showGames(start, QString()); });
}

void Navigation::onSearchTextChanged(const QString& text) {
    if (!host_.isControlVisible(Control::SearchField)) {
        return;
    }
    // simplified() trims and collapses whitespace, so "  a   b " becomes "a b", and text that is
    // only spaces counts as empty.
    const QString shown = text.simplified();
    if (shown.isEmpty()) {
        // Emptying the field only restores all games when a search is showing; otherwise nothing
        // changes.
        if (state_.listView == AppState::ListView::Search) {
            showAllGamesAgain();
        }
        return;
    }
    // The return point is saved only on entering search, so later keystrokes do not overwrite it
    // with the search breadcrumb.
    if (state_.listView != AppState::ListView::Search) {
        searchFromNavBar_ = state_.allGamesView;
        breadcrumbBeforeSearch_ = searchFromNavBar_ ? state_.breadcrumb : kAllGames;
    }
    state_.listView = AppState::ListView::Search;
    state_.allGamesView = false;
    state_.categoryView = false;
    // The host gets the text as typed, while the breadcrumb shows the simplified form.
    state_.listedGames = host_.findGames(text);
    state_.breadcrumb = kSearchCrumb + shown;
    state_.nextPageStart = 1;
    host_.setControlVisible(Control::ListCaption, true);
    host_.setControlVisible(Control::PickForMeButton, true);
    fromFirstPage([&](qint32& start) { host_.showListedGames(start); });
}
