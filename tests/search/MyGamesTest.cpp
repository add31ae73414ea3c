/*
 * Tests MyGames, which keeps a newest-first list of recently played game ids and a list of
 * favourite ids in a database file named kFileName inside the folder it is given. Each test drives
 * one instance through recordPlayed, setFavourite, clearRecent and forgetMissing on a fresh
 * TempFolder, then reads the lists back, often through a second instance on the same folder to
 * check what reached the disk. A damaged file is expected to be moved aside under a ".damaged-"
 * name with exactly one stderr line. A file locked by another connection, or a folder that cannot
 * be written, is expected to be left alone with one stderr line. In both of those cases the lists
 * still change in memory for the rest of the run.
 */
#include "mygames/MyGames.h"

#include "support/NamedCase.h"
#include "support/TempFolder.h"

#include <QDir>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Builds the ids from `from` down to `to`, both included, or an empty vector when from < to. For
// example descending(40, 9) gives 32 ids, 40 first and 9 last, which is the expected content of
// recent() after ids 1 to 40 are played.
std::vector<qint32> descending(qint32 from, qint32 to) {
    std::vector<qint32> ids;
    for (qint32 id = from; id >= to; --id) {
        ids.push_back(id);
    }
    return ids;
}

// Counts only regular files whose names are kFileName followed by ".damaged-" and anything after,
// so a test can tell whether MyGames set a damaged file aside.
QStringList setAside(const TempFolder& dir) {
    return QDir(dir.path()).entryList({MyGames::kFileName + QStringLiteral(".damaged-*")}, QDir::Files);
}

// The file is created lazily. Constructing and destroying an instance with no calls must leave the
// folder completely empty, with no database and no side file.
TEST(MyGames, NothingIsTouchedBeforeTheFirstUse) {
    TempFolder dir;
    {
        MyGames games(dir.path());
        EXPECT_FALSE(QFileInfo::exists(games.filePath()));
    }
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST(MyGames, RecentIsNewestFirstWithoutRepeatsAndKeepsTheLast32) {
    TempFolder dir;
    MyGames games(dir.path());
    EXPECT_TRUE(games.recent().empty());
    // After 40 plays only the newest 32 remain, 40 down to 9. Ids 1 to 8 have fallen off the end.
    for (qint32 id = 1; id <= 40; ++id) {
        games.recordPlayed(id);
    }
    EXPECT_EQ(games.recent(), descending(40, 9));
    games.recordPlayed(20); // played again: first, and only once
    std::vector<qint32> expected = descending(40, 9);
    // The expected list takes 20 out of its old place and puts it first, so the length stays at
    // 32.
    expected.erase(std::find(expected.begin(), expected.end(), 20));
    expected.insert(expected.begin(), 20);
    EXPECT_EQ(games.recent(), expected);
    games.recordPlayed(3); // back in, pushing out the oldest (9)
    EXPECT_EQ(games.recent().size(), 32u);
    EXPECT_EQ(games.recent().front(), 3);
    // With 3 at the front the list would hold 33 entries, so its tail moves from 9 to 10.
    EXPECT_EQ(games.recent().back(), 10);
}

TEST(MyGames, FavouritesAreMarkedAndUnmarkedLatestFirst) {
    TempFolder dir;
    MyGames games(dir.path());
    games.setFavourite(7, true);
    games.setFavourite(3, true);
    games.setFavourite(12, true);
    games.setFavourite(7, true); // marking twice keeps its place
    games.setFavourite(3, false);
    // Favourites come latest-marked first: 12, then 7. Re-marking 7 did not move it ahead of 12,
    // and unmarking 3 removed it.
    EXPECT_EQ(games.favourites(), (std::vector<qint32>{12, 7}));
    EXPECT_TRUE(games.isFavourite(7));
    EXPECT_FALSE(games.isFavourite(3));
}

TEST(MyGames, ListsSurviveARestart) {
    TempFolder dir;
    {
        MyGames games(dir.path());
        games.recordPlayed(5);
        games.recordPlayed(9);
        games.setFavourite(9, true);
    }
    // The second instance can only know these lists from the file. Order must survive the restart,
    // and the clean file must not be taken for damaged.
    MyGames again(dir.path());
    EXPECT_EQ(again.recent(), (std::vector<qint32>{9, 5}));
    EXPECT_EQ(again.favourites(), std::vector<qint32>{9});
    EXPECT_TRUE(setAside(dir).isEmpty());
}

TEST(MyGames, ClearingRecentlyPlayedKeepsTheFavouritesAndLastsARestart) {
    TempFolder dir;
    {
        MyGames games(dir.path());
        games.recordPlayed(5);
        games.setFavourite(5, true);
        // clearRecent empties only the recent list. The favourite mark on the same id 5 stays,
        // both in memory and after the restart.
        games.clearRecent();
        EXPECT_TRUE(games.recent().empty());
    }
    MyGames again(dir.path());
    EXPECT_TRUE(again.recent().empty());
    EXPECT_EQ(again.favourites(), std::vector<qint32>{5});
}

// Each damage function corrupts, in place, the file that a healthy instance has already written;
// name becomes the test's name.
struct DamageCase {
    const char* name;
    std::function<void(const QString& file)> damage;
};
TEMBRISK_NAMED_CASE(DamageCase)

class DamagedFile : public ::testing::TestWithParam<DamageCase> {};

TEST_P(DamagedFile, IsMovedAsideWithOneLineAndAFreshOneStarts) {
    TempFolder dir;
    {
        MyGames games(dir.path());
        games.recordPlayed(1);
        games.setFavourite(1, true);
    }
    // The damage is done only after the first instance is destroyed, so it lands on a complete
    // file that no one has open.
    GetParam().damage(dir.File(MyGames::kFileName));

    MyGames games(dir.path());
    // Only the first read is captured. Construction does not open the file, so this first use is
    // where the damage is met and the single line is written.
    testing::internal::CaptureStderr();
    const std::vector<qint32> recent = games.recent();
    const std::string said = testing::internal::GetCapturedStderr();

    EXPECT_TRUE(recent.empty());
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("damaged"), std::string::npos) << said;
    EXPECT_EQ(setAside(dir).size(), 1) << said;
    // After the bad file is set aside, new changes go to a fresh file, and a second instance reads
    // them back.
    games.recordPlayed(4);
    games.setFavourite(4, true);
    MyGames again(dir.path());
    EXPECT_EQ(again.recent(), std::vector<qint32>{4});
    EXPECT_EQ(again.favourites(), std::vector<qint32>{4});
}

// Opens the file read-write, creating it if missing, and writes bytes at offset `at` without
// truncating the rest. The ASSERT only ends this helper.
void overwrite(const QString& file, const QByteArray& bytes, qint64 at) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.seek(at);
    f.write(bytes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamagedFile,
    ::testing::Values(
        DamageCase{"not_a_database",
                   [](const QString& f) {
                       // Removing the file first means the result is exactly 4096 bytes of 'x',
                       // with no database header left anywhere in it.
                       QFile::remove(f);
                       overwrite(f, QByteArray(4096, 'x'), 0);
                   }},
        DamageCase{"damaged_table_page", [](const QString& f) { overwrite(f, QByteArray(64, '\xa5'), 4096); }},
        DamageCase{"tables_of_another_shape",
                   [](const QString& f) {
                       // This produces a readable SQLite database whose recent table has a single
                       // text column, so the damage lies in the table shape and not in the bytes.
                       QFile::remove(f);
                       sqlite3* db = nullptr;
                       sqlite3_open(f.toUtf8().constData(), &db);
                       sqlite3_exec(db, "create table recent (name text)", nullptr, nullptr, nullptr);
                       sqlite3_close(db);
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

// Another program holding MyGames.db with a write lock, while the box first reads the lists or while it
// writes a change: the file is in use, not damaged.
class LockedFile : public ::testing::TestWithParam<bool> {};

// The parameter chooses whether the lists are first read before the other connection locks the
// file (true) or whether the first touch happens under the lock (false).
TEST_P(LockedFile, IsLeftAsItIsAndTheListsLastForTheRun) {
    const bool readBeforeTheLock = GetParam();
    TempFolder dir;
    {
        MyGames games(dir.path());
        games.setFavourite(1, true);
    }
    MyGames games(dir.path());
    if (readBeforeTheLock) {
        EXPECT_EQ(games.favourites(), std::vector<qint32>{1});
    }
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File(MyGames::kFileName).toUtf8().constData(), &other), SQLITE_OK);
    // An exclusive transaction keeps the MyGames connection from reading or writing the file until
    // the rollback below.
    ASSERT_EQ(sqlite3_exec(other, "begin exclusive", nullptr, nullptr, nullptr), SQLITE_OK);

    testing::internal::CaptureStderr();
    games.setFavourite(2, true);
    const std::string said = testing::internal::GetCapturedStderr();
    sqlite3_exec(other, "rollback", nullptr, nullptr, nullptr);
    sqlite3_close(other);

    // Being locked must be reported as "in use" in one line and must not send the file aside as
    // damaged.
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find("in use"), std::string::npos) << said;
    EXPECT_TRUE(setAside(dir).isEmpty()) << said;
    // The refused write still changes the list in memory, while a new instance after the unlock
    // finds only the favourite 1 on disk.
    EXPECT_TRUE(games.isFavourite(2));
    MyGames again(dir.path());
    EXPECT_EQ(again.favourites(), std::vector<qint32>{1});
}

INSTANTIATE_TEST_SUITE_P(Cases, LockedFile, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "while_writing" : "while_opening"; });

TEST(MyGames, GamesGoneFromTheCatalogLeaveTheListsAndTheFileAtTheNextWrite) {
    TempFolder dir;
    {
        MyGames games(dir.path());
        for (qint32 id : {1, 2, 3, 4}) {
            games.recordPlayed(id);
            games.setFavourite(id, true);
        }
    }
    // Only even ids count as still in the catalog, so 1 and 3 must disappear from both lists.
    const auto inCatalog = [](qint32 id) { return id % 2 == 0; };
    MyGames games(dir.path());
    // forgetMissing filters the lists in memory only. The file keeps all four ids until the next
    // write.
    games.forgetMissing(inCatalog);
    EXPECT_EQ(games.recent(), (std::vector<qint32>{4, 2}));
    EXPECT_EQ(games.favourites(), (std::vector<qint32>{4, 2}));
    EXPECT_EQ(MyGames(dir.path()).recent().size(), 4u); // nothing written yet
    games.recordPlayed(2);
    MyGames again(dir.path());
    // The write triggered by recordPlayed(2) also stores the filtered favourites, so 1 and 3 are
    // gone on disk from both lists.
    EXPECT_EQ(again.recent(), (std::vector<qint32>{2, 4}));
    EXPECT_EQ(again.favourites(), (std::vector<qint32>{4, 2}));
}

TEST(MyGames, AFolderThatCannotBeWrittenKeepsTheListsForTheRun) {
    TempFolder dir;
    // The path names a folder that does not exist, so the file cannot be written there.
    MyGames games(dir.File(QStringLiteral("no/such/folder")));
    testing::internal::CaptureStderr();
    games.recordPlayed(8);
    const std::string said = testing::internal::GetCapturedStderr();
    // The failed write costs one stderr line, but the list in memory still holds 8.
    EXPECT_EQ(games.recent(), std::vector<qint32>{8});
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
}

} // namespace
