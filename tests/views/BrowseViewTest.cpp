// The breadcrumb and the button rules come from the view value alone.
#include "catalog/BrowseView.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: a view value, plus the breadcrumb text and the two flags it must yield.
struct ViewCase {
    const char* name;
    BrowseView view;
    const char* crumb;
    bool listsGames;
    bool searchable;
};
TEMBRISK_NAMED_CASE(ViewCase)

class BrowseViewTable : public ::testing::TestWithParam<ViewCase> {};

// Only the view's own accessors are called and nothing else is set up, so each expected value
// follows from the view alone.
TEST_P(BrowseViewTable, DerivesTheBreadcrumbAndTheRules) {
    const ViewCase& c = GetParam();
    EXPECT_EQ(c.view.breadcrumb(), QString::fromUtf8(c.crumb));
    EXPECT_EQ(c.view.listsGames(), c.listsGames);
    EXPECT_EQ(c.view.searchable(), c.searchable);
}

using List = BrowseView::List;

// Home and hot have no breadcrumb; every other view shows '>> ' and a label. allGames gives the
// same results for either argument. A category ID "4" and a tag written as "/7/" give the same
// rules. In this table only the all-games view and search are searchable, and categories is the
// only view with a breadcrumb that lists no games.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrowseViewTable,
    ::testing::Values(
        ViewCase{"home", BrowseView::home(), "", false, false},
        ViewCase{"hot", BrowseView::hot(), "", false, false},
        ViewCase{"all_games_from_the_bar", BrowseView::allGames(false), ">> 全部游戏", true, true},
        ViewCase{"all_games_from_the_toggle", BrowseView::allGames(true), ">> 全部游戏", true, true},
        ViewCase{"categories", BrowseView::categories(), ">> 全部分类", false, false},
        ViewCase{"category", BrowseView::filtered("4", "棋牌"), ">> 棋牌", true, false},
        ViewCase{"tag", BrowseView::filtered("/7/", "益智"), ">> 益智", true, false},
        ViewCase{"recent", BrowseView::playerList(List::Recent, "最近玩过", {3}), ">> 最近玩过", true, false},
        ViewCase{"favourites", BrowseView::playerList(List::Favourites, "我的收藏", {}), ">> 我的收藏", true, false},
        ViewCase{"search", BrowseView::search("abc", {1, 2}, false), ">> 搜索：abc", true, true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
