#include "main_window/Navigation.h"

#include "app/AppState.h"
#include "main_window/NavigationHost.h"

using Control = NavigationHost::Control;

const QStringList Navigation::kPictures = {QStringLiteral("home.png"), QStringLiteral("Hot.png"),
                                           QStringLiteral("new.png"), QStringLiteral("list.png")};
const QStringList Navigation::kHints = {
    QStringLiteral("Tembrisk游戏合集"), QStringLiteral("最新免费网页游戏推荐"),
    QStringLiteral("热门单机小游戏大全"), QStringLiteral("小游戏分类大全")};
const QStringList Navigation::kStatisticsPages = {
    QStringLiteral("xyxtj.html?home"), QStringLiteral("xyxtj.html?hot"), QStringLiteral("xyxtj.html?new"),
    QStringLiteral("xyxtj.html?pool")};

namespace {

// A list opened anew starts at 1. The builders take the start by reference and write the paging
// state themselves, so they get a start of their own rather than the paging state it would alias.
template <typename Build> void FromFirstPage(Build build) {
    qint32 start = 1;
    build(start);
}

} // namespace

Navigation::Navigation(AppState& state, NavigationHost& host) : state_(state), host_(host) {}

bool Navigation::CMD_MouseUp(int index, int y, int buttonHeight) {
    if (y > buttonHeight || state_.CatalogBusy || index < 0 || index > 3) {
        return false;
    }
    host_.SetVisible(Control::CategoryLabel, false);
    state_.NextPageStart = 1;
    state_.HomeView = false;
    state_.AllGamesView = false;
    state_.CategoryView = false;
    if (index == 0) {
        state_.HomeView = true;
        host_.RequestStatistics(kStatisticsPages[0]);
        host_.SetVisible(Control::ListItem, false);
        host_.SetVisible(Control::NewGame, false);
        host_.SetVisible(Control::ListName, false);
        host_.ShowFeaturedGames();
        host_.SetVisible(Control::GameBack, false);
        host_.SetVisible(Control::NewGame, false);
        host_.SetVisible(Control::NewItem, false);
        return true;
    }
    host_.SetVisible(Control::GameBack, false);
    switch (index) {
    case 1:
        host_.SetVisible(Control::GameBack, true);
        host_.SetVisible(Control::NewGame, false);
        host_.SetVisible(Control::NewItem, false);
        host_.RefreshWeb();
        host_.RequestStatistics(kStatisticsPages[1]);
        break;
    case 2:
        host_.RequestStatistics(kStatisticsPages[2]);
        state_.AllGamesView = true;
        host_.SetVisible(Control::ListItem, false);
        host_.SetVisible(Control::ListName, false);
        FromFirstPage([&](qint32& start) { host_.ShowGames(start, QString()); });
        break;
    default:
        host_.RequestStatistics(kStatisticsPages[3]);
        host_.SetVisible(Control::ListItem, true);
        host_.SetVisible(Control::ListName, true);
        state_.CategoryView = true;
        state_.Breadcrumb = kAllCategories;
        FromFirstPage([&](qint32& start) { host_.ShowCategories(start); });
        break;
    }
    return true;
}

void Navigation::ListItem_MouseUp() {
    if (state_.CatalogBusy) {
        return;
    }
    state_.NextPageStart = 1;
    if (state_.Breadcrumb != kAllCategories) {
        state_.CategoryView = true;
        state_.Breadcrumb = kAllCategories;
        host_.SetVisible(Control::NewGame, false);
        FromFirstPage([&](qint32& start) { host_.ShowCategories(start); });
    } else {
        state_.CategoryView = false;
        state_.Breadcrumb = kAllGames;
        host_.SetVisible(Control::NewGame, true);
        FromFirstPage([&](qint32& start) { host_.ShowGames(start, QString()); });
    }
}

void Navigation::cItem_MouseUp(int tile) {
    if (state_.HomeView || host_.IsVisible(Control::NewGame) || state_.CatalogBusy || tile < 0) {
        return;
    }
    // The tile opens the entry it shows, so later pages of the category view open the right tag.
    const auto entry = host_.EntryOfTile(tile);
    QString filter;
    QString caption;
    if (entry) {
        using Kind = NavigationHost::TileEntry::Kind;
        if (entry->kind == Kind::Category) {
            filter = QString::number(entry->id);
        } else if (entry->kind == Kind::Tag) {
            filter = QLatin1Char('/') + QString::number(entry->id) + QLatin1Char('/');
        } else {
            return;
        }
        caption = entry->caption;
    } else {
        return;
    }
    state_.NextPageStart = 1;
    host_.SetVisible(Control::NewGame, true);
    state_.CategoryView = false;
    state_.Breadcrumb = kCrumbPrefix + caption;
    FromFirstPage([&](qint32& start) { host_.ShowGames(start, filter); });
}

void Navigation::NewItem_Click() {
    if (state_.CatalogBusy || state_.HomeView) {
        return;
    }
    if (state_.AllGamesView || !state_.CategoryView) {
        // The builder advances NextPageStart itself; pass a copy of the filter it replaces.
        const QString filter = state_.GameFilterText;
        host_.ShowGames(state_.NextPageStart, filter);
    } else {
        host_.ShowCategories(state_.NextPageStart);
    }
}
