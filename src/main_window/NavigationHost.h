#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>
#include <vector>

// What the navigation handlers drive on the main window: the view builders, the statistics browser,
// the web view and the controls whose visibility marks the current view.
class NavigationHost {
  public:
    enum class Control { CategoriesButton, PickForMeButton, NextBatchButton, ListCaption, HotView, CategoryLabel,
                         SearchField };

    // What a grid tile stands for in the view that is showing.
    struct TileEntry {
        enum class Kind { Game, Category, Tag, Featured, Recent, Favourites };
        Kind kind = Kind::Game;
        qint32 id = 0;
        QString caption;
    };

    virtual ~NavigationHost() = default;

    virtual void showFeaturedGames() = 0;
    virtual void showGames(qint32& startId, const QString& filterText) = 0;
    virtual void showCategories(qint32& startId) = 0;

    // Loads ServerUrl + `page` in the hidden statistics browser; nothing is read back.
    virtual void requestStatistics(const QString& page) = 0;
    virtual void refreshWeb() = 0;

    virtual void setControlVisible(Control control, bool visible) = 0;
    virtual bool isControlVisible(Control control) const = 0;

    // The entry tile `tile` shows; nullopt when the slot shows nothing.
    virtual std::optional<TileEntry> entryOfTile(int tile) const = 0;

    // Finding games and the player's own lists; a host without them finds and lists nothing.
    // The games AppState::listedGames holds, one page from `startId`.
    virtual void showListedGames(qint32& startId) { (void)startId; }
    // Catalog IDs of the games matching `text`, in catalog order.
    virtual std::vector<qint32> findGames(const QString& text) {
        (void)text;
        return {};
    }
    // Recently played (newest first) or favourites.
    virtual std::vector<qint32> playerList(TileEntry::Kind list) {
        (void)list;
        return {};
    }
    // Empties the search field without that counting as the player's change.
    virtual void clearSearchText() {}
};
