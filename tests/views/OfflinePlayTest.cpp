/*
 * Tests how OfflinePlay decides whether an entry plays without a network. A table first maps
 * hand-made Facts to a Kind and to whether that Kind plays offline. Then factsOf reads those facts
 * from a temporary program folder and data folder. Finally DownloadedGames::find lists the catalog
 * games whose files are present in the data folder, newest first, and PageBuilder shows that list
 * as a tile and a page. Files are laid out as data/game/<id>/<name>.swf for catalog games and
 * under box/cards/ for shipped card games.
 */
#include "catalog/CatalogDatabase.h"
#include "catalog/DownloadedGames.h"
#include "catalog/FeaturedGames.h"
#include "catalog/OfflinePlay.h"
#include "catalog/PageBuilder.h"
#include "support/FixtureCatalog.h"
#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using EntryKind = PageEntry::Kind;
using OfflinePlay::Kind;

// ---- What each kind of game is, and whether it plays offline -------------------------------------

struct ClassifyCase {
    const char* name;
    // Written in order: entry kind, whether it is an SWF file, whether it is in the data folder,
    // and whether it is shipped.
    OfflinePlay::Facts facts;
    Kind kind;
    bool plays;
};
TEMBRISK_NAMED_CASE(ClassifyCase)

class OfflineClassify : public ::testing::TestWithParam<ClassifyCase> {};

TEST_P(OfflineClassify, KindAndWhetherItPlays) {
    const ClassifyCase& c = GetParam();
    // playsOffline is given only the kind, so any two facts that classify alike play alike.
    const Kind kind = OfflinePlay::classify(c.facts);
    EXPECT_EQ(kind, c.kind);
    EXPECT_EQ(OfflinePlay::playsOffline(kind), c.plays);
}

// Facts: entry kind, swf, in the data folder, shipped.
INSTANTIATE_TEST_SUITE_P(
    Table, OfflineClassify,
    ::testing::Values(
        ClassifyCase{"downloaded_swf", {EntryKind::Game, true, true, false}, Kind::DownloadedSwf, true},
        ClassifyCase{
            "swf_not_downloaded", {EntryKind::Game, true, false, false}, Kind::SwfNotDownloaded, false},
        ClassifyCase{"web_game", {EntryKind::Game, false, false, false}, Kind::WebGame, false},
        ClassifyCase{
            "shipped_swf_card_game", {EntryKind::Featured, true, false, true}, Kind::ShippedCardGame, true},
        ClassifyCase{
            "shipped_page_card_game", {EntryKind::Featured, false, false, true}, Kind::ShippedCardGame, true},
        ClassifyCase{"card_game_fetched_earlier",
                     {EntryKind::Featured, true, true, false},
                     Kind::CachedCardGame,
                     true},
        ClassifyCase{"card_game_not_shipped",
                     {EntryKind::Featured, true, false, false},
                     Kind::CardGameNotShipped,
                     false},
        ClassifyCase{"page_card_game_not_shipped",
                     {EntryKind::Featured, false, false, false},
                     Kind::CardGameNotShipped,
                     false},
        ClassifyCase{"category", {EntryKind::Category, false, false, false}, Kind::NotAGame, true},
        ClassifyCase{
            "downloaded_list_tile", {EntryKind::Downloaded, false, false, false}, Kind::NotAGame, true}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- The facts, read from the folders ------------------------------------------------------------

struct Folders {
    // dir is declared first so that it is constructed before the two paths below are built from
    // it; reordering the members would call File on an unbuilt folder.
    TempFolder dir;
    // Both paths end in '/', so the code under test can append relative names to them directly.
    QString appPath = dir.File(QStringLiteral("box/"));
    QString dataPath = dir.File(QStringLiteral("data/"));
};

TEST(OfflineFacts, ReadFromTheProgramAndDataFolders) {
    Folders f;
    f.dir.write(QStringLiteral("data/game/7/小鸟.swf"), "FWS");
    f.dir.write(QStringLiteral("box/cards/blackjack.swf"), "FWS");
    f.dir.write(QStringLiteral("box/cards/klondike/game.html"), "<html>");
    const QString cards = QStringLiteral("http://127.0.0.1:1/cards/");
    // Builds a featured entry the way a page would, with the shared FeaturedGames::kId and an http
    // address. The shipped check therefore has to find the file in the program folder from the
    // entry, not from that address.
    const auto featured = [&](int n) {
        const FeaturedGames::Entry& e = FeaturedGames::entries()[size_t(n)];
        return PageEntry{
            EntryKind::Featured, FeaturedGames::kId, e.name, FeaturedGames::address(e, cards), {}};
    };
    const struct {
        const char* name;
        PageEntry entry;
        Kind kind;
    } rows[] = {
        // The catalog name is trimmed as the player trims it before naming the file.
        {"downloaded",
         {EntryKind::Game, 7, QStringLiteral(" 小鸟 "), QStringLiteral("/bird.swf"), {}},
         Kind::DownloadedSwf},
        {"same_name_other_id",
         {EntryKind::Game, 8, QStringLiteral("小鸟"), QStringLiteral("/bird.swf"), {}},
         Kind::SwfNotDownloaded},
        {"web_page",
         {EntryKind::Game, 7, QStringLiteral("小鸟"), QStringLiteral("http://x/bird.html"), {}},
         Kind::WebGame},
        {"shipped_swf", featured(0), Kind::ShippedCardGame},
        {"shipped_page", featured(4), Kind::ShippedCardGame},
        {"missing_from_the_program_folder", featured(1), Kind::CardGameNotShipped},
    };
    // same_name_other_id finds nothing because game 8 is looked up under data/game/8. web_page is
    // a WebGame even though 7's file exists, because its address is not an SWF file. Point24 was
    // never written under box/cards.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OfflinePlay::classify(OfflinePlay::factsOf(row.entry, f.appPath, f.dataPath)), row.kind);
    }
    // Shipped card games are looked up by display name; a name outside the featured table gives an
    // empty string.
    EXPECT_EQ(OfflinePlay::shippedCardGame(f.appPath, QStringLiteral("接龙")),
              f.appPath + "cards/klondike/game.html");
    EXPECT_EQ(OfflinePlay::shippedCardGame(f.appPath, QStringLiteral("游戏1")), QString());
}

// ---- The downloaded games ------------------------------------------------------------------------

void setTime(const QString& file, int minutesAgo) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(QDateTime::currentDateTimeUtc().addSecs(-60 * minutesAgo),
                              QFileDevice::FileModificationTime));
}

TEST(DownloadedGamesList, ExactlyTheGamesWhoseFilesAreThereNewestFirst) {
    Folders f;
    // Games 1 to 6 sit at indexes 0 to 5, so index 4 is game 5 and index 5 is game 6.
    CatalogContents contents = FixtureCatalog::Generated(6, 2, 2);
    contents.games[4].gameAddress = QStringLiteral("http://127.0.0.1:1/game5.html"); // a web game
    // Game 6 expects levels/a.txt with size 3. Only a file of that size counts it as downloaded,
    // as the loop below shows.
    contents.games[5].extraFiles = {{QStringLiteral("levels/a.txt"),
                                     GameFileCheck::Expected{3, QString(64, QLatin1Char('a'))}}};
    const QString catalogFile = f.dir.File(QStringLiteral("box/Resources/Vellorin.ocx"));
    ASSERT_TRUE(FixtureCatalog::Make(catalogFile, contents));
    CatalogDatabase catalog;
    // open's result is not checked; isOpen decides whether the test goes on.
    catalog.open(catalogFile, FixtureCatalog::kPassword);
    ASSERT_TRUE(catalog.isOpen());

    // Downloaded: 2 (oldest), 6 (newest), 3 (between).
    setTime(f.dir.write(QStringLiteral("data/game/2/游戏2.swf"), "FWS"), 30);
    setTime(f.dir.write(QStringLiteral("data/game/6/游戏6.swf"), "FWS"), 1);
    setTime(f.dir.write(QStringLiteral("data/game/3/游戏3.swf"), "CWS"), 10);
    // Not downloaded games: a part left by a cut download, a card game filed under game 1's ID, a
    // web game's folder, a folder of a game the catalog does not have, names that are no ID.
    f.dir.write(QStringLiteral("data/game/1/.游戏1.swf.part"), "FWS");
    f.dir.write(QStringLiteral("data/game/1/二十一点.swf"), "FWS");
    f.dir.write(QStringLiteral("data/game/5/游戏5.swf"), "FWS");
    f.dir.write(QStringLiteral("data/game/99/游戏99.swf"), "FWS");
    f.dir.write(QStringLiteral("data/game/04/游戏4.swf"), "FWS");
    f.dir.write(QStringLiteral("data/game/二十四点.swf"), "FWS");

    // Game 6 reads a level file beside its SWF file: it counts once that is there, whole.
    const PageEntry six{EntryKind::Game, 6, QStringLiteral("游戏6"), QStringLiteral("/game6.swf"), {}};
    // The first pass writes nothing, so the level file is absent; the second writes the two-byte
    // "ab". Both leave game 6 out of the list and unplayable offline.
    for (const QByteArray& level : {QByteArray(), QByteArray("ab")}) {
        if (!level.isEmpty()) {
            f.dir.write(QStringLiteral("data/game/6/levels/a.txt"), level);
        }
        EXPECT_EQ(DownloadedGames::find(catalog, f.dataPath), (std::vector<qint32>{3, 2})) << level.size();
        // Passing the catalog lets factsOf see game 6's extra file; without it only the SWF file
        // would be checked.
        EXPECT_EQ(OfflinePlay::classify(OfflinePlay::factsOf(six, f.appPath, f.dataPath, &catalog)),
                  OfflinePlay::Kind::SwfNotDownloaded);
    }
    // The three-byte "abc" matches the expected size, so game 6 now counts, and as the newest it
    // leads the list.
    f.dir.write(QStringLiteral("data/game/6/levels/a.txt"), "abc");
    EXPECT_EQ(OfflinePlay::classify(OfflinePlay::factsOf(six, f.appPath, f.dataPath, &catalog)),
              OfflinePlay::Kind::DownloadedSwf);
    EXPECT_EQ(DownloadedGames::find(catalog, f.dataPath), (std::vector<qint32>{6, 3, 2}));

    // The categories page leads with the list tile, which opens the same list.
    PageBuilder pages(catalog, f.appPath, QStringLiteral("http://127.0.0.1:1/cards/"));
    // Both setters come before categories so that the page can include the downloaded-games tile.
    pages.setPlayerListsShown(true);
    pages.setDataPath(f.dataPath);
    const Page categories = pages.categories(1, QString());
    ASSERT_GE(categories.entries.size(), 3u);
    EXPECT_EQ(categories.entries[2].kind, EntryKind::Downloaded);
    EXPECT_EQ(categories.entries[2].name, QStringLiteral("已下载"));
    // The list is built from pages.downloadedGames(), so it holds the same three games as find,
    // with 游戏6 first.
    const Page list = pages.build(BrowseView::playerList(BrowseView::List::Downloaded,
                                                         QStringLiteral("已下载"), pages.downloadedGames()));
    EXPECT_EQ(list.caption, QStringLiteral(">> 已下载 > 3款"));
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].name, QStringLiteral("游戏6"));
}

TEST(DownloadedGamesList, EmptyWithoutFolderOrCatalog) {
    Folders f;
    CatalogDatabase closed;
    f.dir.write(QStringLiteral("data/game/1/游戏1.swf"), "FWS");
    // A catalog that was never opened yields an empty list even though game 1's file is in place.
    EXPECT_TRUE(DownloadedGames::find(closed, f.dataPath).empty());
}

} // namespace
