#pragma once

#include "catalog/BrowseView.h"
#include "catalog/Page.h"

#include <QString>
#include <QStringList>

#include <optional>

class NavigationHost;
class PageBuilder;

// Owns which view shows (a BrowseView) and the page on show, and handles the navigation bar, the
// "分类：" toggle, "换一批", the category and tag tiles and the search field: each sets the view,
// reports it to the server and has its page built and shown.
class Navigation final {
  public:
    // Per navigation button: picture file under Resources/tab/, hint text, statistics page.
    static const QStringList kPictures;
    static const QStringList kHints;
    static const QStringList kStatisticsPages;

    Navigation(const PageBuilder& pages, NavigationHost& host);

    const BrowseView& view() const { return view_; }
    // The page the grid shows: what each tile slot stands for.
    const Page& page() const { return page_; }
    // The entry tile slot `tile` shows; nullopt when it shows none.
    std::optional<PageEntry> entryOfTile(int tile) const;

    // The home view, as the window first shows it.
    void showHome();
    // A release on navigation button `index` (0..3); `y` and `buttonHeight` in pixels of the button.
    // A release below the button does not count. True when the release was taken.
    bool onNavButtonReleased(int index, int y, int buttonHeight);
    void onCategoriesButtonReleased();
    // A release on grid tile `tile`: in the category view it opens the games of the category or tag,
    // or one of the player's lists (recently played, favourites, the downloaded games).
    void onTileReleased(int tile);
    void onNextBatchClicked();
    // The search field's text after the typing pause: shows the matching games, or all games again
    // when the text is empty. Only while the field is shown (all games, search results).
    void onSearchTextChanged(const QString& text);
    // The favourites changed: a favourites list on show follows at once, on the same page while it
    // still has games.
    void onFavouritesChanged();

  private:
    // Shows the first page of `view`.
    void open(BrowseView view);
    // Builds and shows the page of view_ at view_.firstId; false when it lay beyond the end of the
    // list and the grid kept the page before.
    bool showPage();
    // The search field belongs to the all-games view and the search results; leaving them empties it.
    void setSearchable(bool searchable);
    BrowseView playerListView(BrowseView::List list, const QString& name) const;

    const PageBuilder& pages_;
    NavigationHost& host_;
    BrowseView view_;
    Page page_;
};
