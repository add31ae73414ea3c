#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the navigation handlers drive on the main window: the view builders, the statistics browser,
// the web view and the controls whose visibility marks the current view.
class NavigationHost {
  public:
    enum class Control { CategoriesButton, PickForMeButton, NextBatchButton, ListCaption, HotView, CategoryLabel };

    // What a grid tile stands for in the view that is showing.
    struct TileEntry {
        enum class Kind { Game, Category, Tag, Featured };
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
};
