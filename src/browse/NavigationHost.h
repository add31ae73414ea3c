#pragma once

#include "catalog/BrowseView.h"

#include <QString>

#include <vector>

struct Page;

// What navigation drives on the main window: rendering a page, the statistics browser, the web
// view and the controls that belong to a view. The main window implements it; tests implement it with
// a recorder. Calls arrive on the UI thread, in the order navigation makes them.
class NavigationHost {
  public:
    enum class Control { CategoriesButton, PickForMeButton, NextBatchButton, ListCaption, HotView, CategoryLabel,
                         SearchField };

    virtual ~NavigationHost() = default;

    // `page` of `view` replaces what the grid shows (a BeyondEnd page only updates the breadcrumb
    // row and hides "换一批").
    virtual void showPage(const BrowseView& view, const Page& page) = 0;

    // Reports `page` to the server (ServerUrl + page) through the statistics browser; nothing is read
    // back. Held while discovery runs.
    virtual void requestStatistics(const QString& page) = 0;
    virtual void refreshWeb() = 0;

    virtual void setControlVisible(Control control, bool visible) = 0;

    // Finding games and the player's own lists; a host without them finds and lists nothing.
    // Catalog IDs of the games matching `text`, in catalog order.
    virtual std::vector<qint32> findGames(const QString& text) {
        (void)text;
        return {};
    }
    // Recently played (newest first) or favourites.
    virtual std::vector<qint32> playerList(BrowseView::List list) {
        (void)list;
        return {};
    }
    // Empties the search field without that counting as the player's change.
    virtual void clearSearchText() {}
};
