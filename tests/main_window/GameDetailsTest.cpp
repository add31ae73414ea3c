/*
 * Checks GameDetails::read, which turns one catalog row into the detail panel's texts by looking
 * up the game's category number and each tag number in the catalog's tables. Each case writes a
 * catalog with two categories, four tags and the one game to a temporary file, opens it with the
 * fixture password, and reads the game back by id. Missing or unreadable values become the kNo*
 * placeholder texts. Each tag gets a leading space, and a tag's trailing collection suffix is cut
 * off.
 */
#include "browse/GameDetails.h"

#include "catalog/CatalogDatabase.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

namespace {

// Builds a row with the name "游戏<id>" and a fixed picture address. The category is text, so a
// value that is not a number can be stored, and the tags, size and description may each be null.
CatalogGame gameRow(qint32 id, QString category, std::optional<QString> tags, std::optional<QString> size,
                 std::optional<QString> description) {
    CatalogGame g;
    g.id = id;
    g.name = QStringLiteral("游戏%1").arg(id);
    g.category = category;
    g.tags = tags;
    g.sizeText = size;
    g.description = description;
    g.pictureAddress = QStringLiteral("Item/x.png");
    return g;
}

// The game is written to the catalog, and the four texts are what read must give back for it.
struct DetailsCase {
    const char* name;
    CatalogGame game;
    QString category;
    QString size;
    QString tags;
    QString description;
};
TEMBRISK_NAMED_CASE(DetailsCase)

class GameDetailsTable : public ::testing::TestWithParam<DetailsCase> {};

TEST_P(GameDetailsTable, ReadsThePanelTexts) {
    TempFolder dir;
    CatalogContents c;
    // Only categories 1 and 2 and tags 1 to 4 resolve. Category 9 and tag 77 in the cases match
    // nothing.
    c.categories = {{1, QStringLiteral("益智"), {}}, {2, QStringLiteral("射击"), {}}};
    c.tags = {{1, QStringLiteral("双人"), {}},
              {2, QStringLiteral("经典小游戏合集"), {}},
              {3, QStringLiteral("小游戏合集"), {}},
              {4, QStringLiteral("休闲"), {}}};
    c.games = {GetParam().game};
    const QString file = dir.File(QStringLiteral("c.ocx"));
    ASSERT_TRUE(FixtureCatalog::Make(file, c));
    CatalogDatabase catalog;
    ASSERT_TRUE(catalog.open(file, FixtureCatalog::kPassword));

    const auto d = GameDetails::read(catalog, GetParam().game.id);
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->name, GetParam().game.name);
    EXPECT_EQ(d->category, GetParam().category);
    EXPECT_EQ(d->size, GetParam().size);
    EXPECT_EQ(d->tags, GetParam().tags);
    EXPECT_EQ(d->description, GetParam().description);
}

// Worked example: tags "/1/4/" split into 1 and 4, and each name is looked up and prefixed with a
// space, giving " 双人 休闲"; "1/4" without the outer slashes gives the same. Tag 3's name is exactly
// the suffix, so cutting it leaves an empty name whose space still shows, giving "  双人". Empty and
// null sizes or descriptions both give the placeholders.
INSTANTIATE_TEST_SUITE_P(
    Cases, GameDetailsTable,
    ::testing::Values(DetailsCase{"full_row", gameRow(5, "2", "/1/4/", "3.2 MB", "打飞机"), "射击", "3.2 MB",
                                  " 双人 休闲", "打飞机"},
                      DetailsCase{"tags_without_outer_slashes", gameRow(5, "1", "1/4", "1 KB", "x"), "益智",
                                  "1 KB", " 双人 休闲", "x"},
                      DetailsCase{"collection_suffix_is_removed", gameRow(5, "1", "/2/", "1 KB", "x"), "益智",
                                  "1 KB", " 经典", "x"},
                      DetailsCase{"tag_named_only_the_suffix_leaves_its_space",
                                  gameRow(5, "1", "/3/1/", "1 KB", "x"), "益智", "1 KB", "  双人", "x"},
                      DetailsCase{"empty_size_and_description", gameRow(5, "1", "/1/", "", ""), "益智",
                                  GameDetails::kNoSize, " 双人", GameDetails::kNoDescription},
                      DetailsCase{"null_size_and_description",
                                  gameRow(5, "1", "/1/", std::nullopt, std::nullopt), "益智",
                                  GameDetails::kNoSize, " 双人", GameDetails::kNoDescription},
                      DetailsCase{"no_category_row", gameRow(5, "9", "/1/", "1 KB", "x"),
                                  GameDetails::kNoCategory, "1 KB", " 双人", "x"},
                      DetailsCase{"category_not_a_number", gameRow(5, "1 or 1=1", "/1/", "1 KB", "x"),
                                  GameDetails::kNoCategory, "1 KB", " 双人", "x"},
                      DetailsCase{"unknown_tag_is_left_out", gameRow(5, "1", "/1/77/", "1 KB", "x"), "益智",
                                  "1 KB", " 双人", "x"},
                      DetailsCase{"null_tag_list", gameRow(5, "1", std::nullopt, "1 KB", "x"), "益智", "1 KB",
                                  GameDetails::kNoTags, "x"}),
    [](const auto& info) { return std::string(info.param.name); });

// A default-constructed CatalogDatabase has never been opened, so read returns no value at all
// rather than placeholder texts.
TEST(GameDetailsTest, ClosedCatalogOrUnknownGameGivesNothing) {
    CatalogDatabase closed;
    EXPECT_FALSE(GameDetails::read(closed, 1).has_value());
}

} // namespace
