#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

// What the navigation handlers drive on the main window: the view builders, the statistics browser,
// the web view and the controls whose visibility marks the current view.
class NavigationHost {
  public:
    enum class Control { ListItem, NewGame, NewItem, ListName, GameBack, CategoryLabel };

    // What a grid tile stands for in the view that is showing.
    struct TileEntry {
        enum class Kind { Game, Category, Tag, Featured };
        Kind kind = Kind::Game;
        qint32 id = 0;
        QString caption;
    };

    virtual ~NavigationHost() = default;

    virtual void ShowFeaturedGames() = 0;
    virtual void ShowGames(qint32& startId, const QString& filterText) = 0;
    virtual void ShowCategories(qint32& startId) = 0;

    // Loads ServerUrl + `page` in the hidden statistics browser; nothing is read back.
    virtual void RequestStatistics(const QString& page) = 0;
    virtual void RefreshWeb() = 0;

    virtual void SetVisible(Control control, bool visible) = 0;
    virtual bool IsVisible(Control control) const = 0;

    // The entry tile `tile` shows; nullopt when the slot shows nothing.
    virtual std::optional<TileEntry> EntryOfTile(int tile) const = 0;
};
