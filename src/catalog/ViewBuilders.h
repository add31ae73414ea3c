#pragma once

#include <QString>

#include <functional>
#include <vector>

struct AppState;
class GridView;
class RecordSet;

// What one tile slot of the current view stands for, so a click opens the entry the tile shows
// whatever page it is on. Games carry their catalog id and game address; categories and tags their
// id and name (address empty); featured games id -1 and their absolute address.
struct ShownEntry {
    enum class Kind { Game, Category, Tag, Featured };
    Kind kind = Kind::Game;
    qint32 id = 0;
    QString name;
    QString address;

    // The game-list filter that opens this category ("4") or tag ("/3/"); empty for games.
    QString filterText() const;
};

// Fills the main window's grid from the catalog, one page at a time, and keeps the paging state in
// AppState (TileIndex, NextPageStart, GameFilter, GameFilterText, CatalogBusy, the picture queue).
// Every builder runs on the UI thread; the grid may let pending events run while tiles are added,
// so a builder called while AppState::CatalogBusy is set (a build is running) does nothing.
//
// After a catalog view: TileIndex is the slot of the last tile shown (-1 for an empty view) and
// Shown() has one entry per slot 0..TileIndex. After the featured view TileIndex is 8, the next free
// slot. A page beyond the end of a list leaves the grid, TileIndex and Shown() as they were.
// A closed catalog gives an empty grid with the count 0 in the caption.
class ViewBuilders final {
  public:
    ViewBuilders(AppState& state, GridView& grid);
    ViewBuilders(const ViewBuilders&) = delete;
    ViewBuilders& operator=(const ViewBuilders&) = delete;

    // One page of games. `filterText` is "" (all games, pages are id ranges start..start+31), a
    // category number ("3") or a tag number between slashes ("/7/"); filtered pages are positions
    // start..start+31 among the matches in id order. `startId` is 1, 33, 65, ...
    void showGames(qint32& startId, const QString& filterText);
    // One page of categories (at most ten per page) followed by tags, up to PageSize tiles; each
    // page goes on where the previous one stopped. `startId` is 1, 33, 65, ...
    void showCategories(qint32& startId);
    // PageSize games picked at random among IDs 1..count (repeats possible).
    void showRandomGames();
    // The eight featured card games (home view); only when startId < 10.
    void showFeaturedGames(qint32& startId);

    // Index = tile slot of the current view.
    const std::vector<ShownEntry>& Shown() const { return shown_; }

    // Returns a number in [0, bound); tests replace it to pin the random view.
    using RandomSource = std::function<quint32(quint32 bound)>;
    void setRandomSource(RandomSource source);

  private:
    // What a page that turns out to have nothing to show puts back.
    struct Previous {
        qint32 tileIndex = -1;
        std::vector<ShownEntry> shown;
    };
    Previous beginPage();
    void addTile(ShownEntry entry, const QString& link, const QString& picture);
    // False, and an empty view shown, when the catalog failed part-way through the page.
    bool endPage();
    void showEmptyPage();
    void keepPreviousPage(Previous previous);
    void startPictureChain();
    void finish();
    qint64 Count(RecordSet& rows, const QString& sql);

    AppState& state_;
    GridView& grid_;
    std::vector<ShownEntry> shown_;
    RandomSource random_;
};
