#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

struct AppState;
class NavigationHost;

// The handlers of the navigation bar, the "分类：" toggle, the "换一批" button and the category and
// tag tiles: they set the view flags and the paging state, report the view to the server and have
// the matching view built.
class Navigation final {
  public:
    static inline const QString kAllCategories = QStringLiteral(">> 全部分类");
    static inline const QString kAllGames = QStringLiteral(">> 全部游戏");
    static inline const QString kCrumbPrefix = QStringLiteral(">> ");
    static inline const QString kSearchCrumb = QStringLiteral(">> 搜索：");

    // Per navigation button: picture file under Resources/tab/, hint text, statistics page.
    static const QStringList kPictures;
    static const QStringList kHints;
    static const QStringList kStatisticsPages;

    Navigation(AppState& state, NavigationHost& host);

    // A release on navigation button `index` (0..3); `y` and `buttonHeight` in pixels of the button.
    // A release below the button does not count. True when the release was taken.
    bool onNavButtonReleased(int index, int y, int buttonHeight);
    void onCategoriesButtonReleased();
    // A release on grid tile `tile`: in the category view it opens the games of the category or tag.
    void onTileReleased(int tile);
    void onNextBatchClicked();
    // The search field's text after the typing pause: shows the matching games, or all games again
    // when the text is empty. Only while the field is shown (all games, search results).
    void onSearchTextChanged(const QString& text);

  private:
    // The search field belongs to the all-games view and the search results; leaving them empties it.
    void setSearchable(bool searchable);
    void showAllGamesAgain();

    AppState& state_;
    NavigationHost& host_;
    // Whether the search started from the navigation bar's all-games view (no breadcrumb) rather than
    // from "分类：" switched to all games, so that ending it goes back to the same one.
    bool searchFromNavBar_ = true;
    QString breadcrumbBeforeSearch_;
};
