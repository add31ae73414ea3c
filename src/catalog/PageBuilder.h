#pragma once

#include "catalog/BrowseView.h"
#include "catalog/Page.h"

#include <QString>

#include <functional>
#include <vector>

class CatalogDatabase;
class RecordSet;

// Builds the page of a view from the catalog: a function of the catalog and the view, run straight
// through on the caller's thread. Nothing is handed out while the page is built and every record set
// is the build's own, so a builder holds no state between pages but its settings.
//
// A page beyond the end of a list is Page::Outcome::BeyondEnd (the grid keeps the previous page). A
// catalog that is closed, or that fails part-way through a page, gives an Empty page counting 0:
// never a shortened list that looks complete.
class PageBuilder final {
  public:
    static constexpr qint32 kPageSize = 32;

    // `appPath` (ending in "/") holds the category pictures; `cardSiteUrl` the featured games.
    PageBuilder(const CatalogDatabase& catalog, QString appPath, QString cardSiteUrl);

    // The page of `view` that starts at view.firstId. Home gives the featured games; Hot no tiles.
    Page build(const BrowseView& view) const;

    // One page of games: `filterText` is "" (all games, pages are ID ranges first..first+31), a
    // category number ("3") or a tag number between slashes ("/7/") (filtered pages are positions
    // first..first+31 among the matches in ID order).
    Page games(qint32 firstId, const QString& filterText, const QString& crumb) const;
    // Up to ten categories not shown on earlier pages, then tags, up to kPageSize tiles.
    Page categories(qint32 firstId, const QString& crumb) const;
    // Positions first..first+31 of `ids`, in that order.
    Page listedGames(qint32 firstId, const std::vector<qint32>& ids, const QString& crumb) const;
    // kPageSize games picked at random among IDs 1..count (repeats possible).
    Page randomGames(const QString& crumb) const;
    // The eight featured card games.
    Page featuredGames() const;

    // The IDs of `ids` the catalog holds, in their order: the player's lists may name games a newer
    // catalog dropped.
    std::vector<qint32> existingGames(const std::vector<qint32>& ids) const;

    // The catalog games whose files are in the data folder, newest first (see DownloadedGames).
    std::vector<qint32> downloadedGames() const;

    // With the player's lists on, the first page of categories starts with the tiles that open
    // them ("最近玩过", "我的收藏", "已下载") and holds as many catalog entries fewer.
    static constexpr qint64 kPlayerListTiles = 3;
    void setPlayerListsShown(bool shown) { playerLists_ = shown; }
    // Where downloaded games live (game/<ID>/), ending in "/"; the program folder until set.
    void setDataPath(QString dataPath) { dataPath_ = std::move(dataPath); }

    // Returns a number in [0, bound); tests replace it to pin the random view.
    using RandomSource = std::function<quint32(quint32 bound)>;
    void setRandomSource(RandomSource source);

  private:
    qint64 countRows(const QString& sql) const;
    // A list's number of games from GameCount; -1 when it cannot be read.
    qint64 listCount(qint64 kind, qint64 id) const;
    qint64 allGamesCount() const;
    // A page with no tiles for a list that is empty, or unreadable when `countZero`.
    static Page emptyPage(const QString& caption);

    const CatalogDatabase& catalog_;
    QString appPath_;
    QString cardSiteUrl_;
    QString dataPath_;
    RandomSource random_;
    bool playerLists_ = false;
};
