/*
 * Tests the fixed table of featured card games. Each slot of FeaturedGames::entries has a display
 * name and yields a play address under a card site base and a picture path under a program folder.
 * The first four slots play SWF files directly at the site root; the last four open game.html
 * inside a folder named for the game. Pictures ignore that difference and always resolve to
 * Resources/app/<name>.jpg under the given folder.
 */
#include "catalog/FeaturedGames.h"

#include "support/NamedCase.h"

#include <gtest/gtest.h>

namespace {

struct FeaturedCase {
    const char* name;
    int slot;
    const char* display;
    const char* address;
    const char* picture;
};
TEMBRISK_NAMED_CASE(FeaturedCase)

class FeaturedGamesTest : public ::testing::TestWithParam<FeaturedCase> {};

TEST_P(FeaturedGamesTest, SlotHoldsItsCardGame) {
    const FeaturedCase& c = GetParam();
    // entries() is indexed by slot, so the row's slot must stay within the eight rows listed
    // below.
    const FeaturedGames::Entry& e = FeaturedGames::entries()[size_t(c.slot)];
    EXPECT_EQ(e.name, QString::fromUtf8(c.display));
    // The address is the base followed by the entry's own file or folder path, without any change
    // to the host given.
    EXPECT_EQ(FeaturedGames::address(e, QStringLiteral("http://127.0.0.1:18090/cards/")),
              QString::fromUtf8(c.address));
    // The picture path is built from the program folder passed in, here "/box/", with no card-site
    // part.
    EXPECT_EQ(FeaturedGames::picture(e, QStringLiteral("/box/")), QString::fromUtf8(c.picture));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FeaturedGamesTest,
    ::testing::Values(FeaturedCase{"blackjack", 0, "二十一点", "http://127.0.0.1:18090/cards/blackjack.swf",
                                   "/box/Resources/app/blackjack.jpg"},
                      FeaturedCase{"point24", 1, "二十四点", "http://127.0.0.1:18090/cards/point24.swf",
                                   "/box/Resources/app/point24.jpg"},
                      FeaturedCase{"memory", 2, "翻牌配对", "http://127.0.0.1:18090/cards/memory.swf",
                                   "/box/Resources/app/memory.jpg"},
                      FeaturedCase{"hilo", 3, "猜大小", "http://127.0.0.1:18090/cards/hilo.swf",
                                   "/box/Resources/app/hilo.jpg"},
                      FeaturedCase{"klondike", 4, "接龙", "http://127.0.0.1:18090/cards/klondike/game.html",
                                   "/box/Resources/app/klondike.jpg"},
                      FeaturedCase{"freecell", 5, "空当接龙",
                                   "http://127.0.0.1:18090/cards/freecell/game.html",
                                   "/box/Resources/app/freecell.jpg"},
                      FeaturedCase{"spider", 6, "蜘蛛纸牌", "http://127.0.0.1:18090/cards/spider/game.html",
                                   "/box/Resources/app/spider.jpg"},
                      FeaturedCase{"hearts", 7, "红心大战", "http://127.0.0.1:18090/cards/hearts/game.html",
                                   "/box/Resources/app/hearts.jpg"}),
    [](const auto& info) { return std::string(info.param.name); });

// Slot 4 is klondike. A base without a trailing slash still yields ".../cards/klondike/game.html",
// so a '/' is inserted before the game's path.
TEST(FeaturedGames, CardSiteWithoutTrailingSlashGetsOne) {
    const FeaturedGames::Entry& e = FeaturedGames::entries()[4];
    EXPECT_EQ(FeaturedGames::address(e, QStringLiteral("http://example.invalid/cards")),
              QStringLiteral("http://example.invalid/cards/klondike/game.html"));
}

} // namespace
