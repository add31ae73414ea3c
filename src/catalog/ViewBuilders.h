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
    // Recent and Favourites are the player's own lists that lead the categories page.
    enum class Kind { Game, Category, Tag, Featured, Recent, Favourites };
    Kind kind = Kind::Game;
    qint32 id = 0;
    QString name;
    QString address;

    // The game-list filter that opens this category ("4") or tag ("/3/"); empty for games.
    QString filterText() const;
};

// Fills the main window's grid from the catalog, one page at a time, and keeps the paging state in
// AppState (tileIndex, nextPageStart, gameFilter, gameFilterText, the picture queue). Every builder
// runs on the UI thread straight through: nothing lets events run while a page is built, so no
// handler can start another build halfway.
//
// After a catalog view: tileIndex is the slot of the last tile shown (-1 for an empty view) and
// shown() has one entry per slot 0..tileIndex. After the featured view tileIndex is 8, the next free
// slot. A page beyond the end of a list leaves the grid, tileIndex and shown() as they were.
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
    // One page of the games whose IDs AppState::listedGames holds (search results, the player's
    // lists), in that order: positions start..start+31. IDs the catalog no longer has are left out.
    void showListedGames(qint32& startId);
    // With the player's lists on, the first page of categories starts with the two tiles that open
    // them ("最近玩过", "我的收藏") and holds two catalog entries fewer.
    void setPlayerListsShown(bool shown) { playerLists_ = shown; }
    // PageSize games picked at random among IDs 1..count (repeats possible).
    void showRandomGames();
    // The eight featured card games (home view); only when startId < 10.
    void showFeaturedGames(qint32& startId);

    // One entry per tile slot of the current view.
    const std::vector<ShownEntry>& shown() const { return shown_; }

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
    // The single number a COUNT query answers; -1 when it fails.
    qint64 countRows(RecordSet& rows, const QString& sql);

    AppState& state_;
    GridView& grid_;
    std::vector<ShownEntry> shown_;
    RandomSource random_;
    bool playerLists_ = false;
};
