#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

// Which view the main window shows, as one value. Navigation owns the one that is showing; the
// breadcrumb and the rules of the buttons ("换一批", "帮我选", the search field) are read from it,
// never from what a widget happens to show.
struct BrowseView {
    enum class Kind {
        Home,       // the eight featured games
        Hot,        // the hot web page
        AllGames,   // every game, pages are ID ranges
        Categories, // categories, then tags (and the player's lists on the first page)
        Filtered,   // the games of one category or tag
        List,       // search results, recently played, favourites or the downloaded games
    };
    enum class List { Search, Recent, Favourites, Downloaded };

    Kind kind = Kind::Home;
    // The page showing: its first ID (all games) or first position (1, 33, 65, ...) among the
    // entries of the other lists.
    qint32 firstId = 1;
    // Filtered: "3" for a category, "/7/" for a tag.
    QString filter;
    // Filtered: the category or tag name; List: the list's name, or the search text as shown.
    QString name;
    List list = List::Search;
    // List: the games by catalog ID, in the order shown.
    std::vector<qint32> ids;
    // AllGames: opened from "分类：" (breadcrumb shown) rather than from the navigation bar.
    // Search results: the all-games view they started from was.
    bool viaCategories = false;

    static BrowseView home();
    static BrowseView hot();
    static BrowseView allGames(bool viaCategories);
    static BrowseView categories();
    static BrowseView filtered(const QString& filter, const QString& name);
    static BrowseView playerList(List list, const QString& name, std::vector<qint32> ids);
    static BrowseView search(const QString& shownText, std::vector<qint32> ids, bool viaCategories);

    // ">> 全部分类", ">> 棋牌", ">> 搜索：abc", ... ; empty for the home and hot views.
    QString breadcrumb() const;
    // The grid holds games a double click plays and "帮我选" picks from.
    bool listsGames() const { return kind == Kind::AllGames || kind == Kind::Filtered || kind == Kind::List; }
    // The search field belongs to all games and the search results.
    bool searchable() const { return kind == Kind::AllGames || isSearch(); }
    bool isSearch() const { return kind == Kind::List && list == List::Search; }
    bool isList(List which) const { return kind == Kind::List && list == which; }

    static inline const QString kCrumbPrefix = QStringLiteral(">> ");
    static inline const QString kAllCategories =
        QStringLiteral(QT_TRANSLATE_NOOP("BrowseView", ">> 全部分类"));
    static inline const QString kAllGames = QStringLiteral(QT_TRANSLATE_NOOP("BrowseView", ">> 全部游戏"));
    static inline const QString kSearchCrumb = QStringLiteral(QT_TRANSLATE_NOOP("BrowseView", ">> 搜索："));
};
