/*
 * Tests GameDownload, which fetches a game's main file and its extra files into game/<id> under a
 * data folder and checks each against a record of size and SHA-256. A loopback server answers /g/
 * paths from a mutex-guarded map that tests rewrite through serve(); an entry can give an error
 * status, a body cut halfway, or a body followed by a hold that lasts until TearDown. run() drives
 * one job to its single finished signal and captures the fetchStarted count and the last progress
 * pair, while kept() lists what remains on disk. The cases cover a full fetch with no second
 * fetch, a failure that keeps nothing, refetching only the files that no longer match, an
 * unrecorded single-file game, and cancel.
 */
#include "gamefiles/GameDownload.h"

#include "support/LoopbackServer.h"
#include "support/TempFolder.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <thread>

namespace {

// The hash is kept as lowercase hex text, paired with the byte count.
GameFileCheck::Expected recordOf(const QByteArray& bytes) {
    return {bytes.size(),
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex())};
}

// 20 bytes; together with kLevel (10) and kSecond (23) the whole game is 53 bytes.
const QByteArray kMovie = QByteArrayLiteral("FWS\x0a-the-first-movie");
const QByteArray kLevel = QByteArrayLiteral("LEVEL-ONE\n");
const QByteArray kSecond = QByteArrayLiteral("FWS\x0a-second-movie-bytes");

// What the server answers for one path: a body, a status, or a body cut short of its length.
struct Answer {
    // Answer fields are read on server threads only through a copy taken under the mutex.
    QByteArray body;
    int status = 200;
    // The content provider announces twice the body length, writes the body once and returns
    // false, so the connection drops halfway; for kSecond that means 46 bytes announced and 23
    // sent.
    bool truncated = false;
    // Sent as chunked content; the handler thread loops until released is set.
    bool stalls = false; // sends the body and then nothing until the test ends
};

class GameDownloadTest : public ::testing::Test {
protected:
    // The three default bodies go in first. A single pattern handler then serves every /g/ path
    // from the map, and a path with no entry gets 404.
    void SetUp() override {
        serve("/g/two.swf", {kMovie});
        serve("/g/levels/one.txt", {kLevel});
        serve("/g/parts/second.swf", {kSecond});
        // Runs on server threads while tests call serve(), so the map is read under the same
        // mutex.
        server.Http().Get(R"(/g/.*)", [this](const httplib::Request& req, httplib::Response& res) {
            std::lock_guard lock(mutex);
            const auto it = answers.find(req.path);
            if (it == answers.end()) {
                res.status = 404;
                return;
            }
            // A copy, so the content providers below can capture it after the lock is released.
            const Answer a = it->second;
            res.status = a.status;
            // The loop keeps the server thread inside the provider until TearDown sets released,
            // which lets the server stop afterwards.
            if (a.stalls) {
                res.set_chunked_content_provider(
                    "application/octet-stream", [this, a](size_t, httplib::DataSink& sink) {
                        sink.write(a.body.constData(), size_t(a.body.size()));
                        while (!released) {
                            std::this_thread::sleep_for(std::chrono::milliseconds(10));
                        }
                        sink.done();
                        return true;
                    });
                return;
            }
            if (!a.truncated) {
                res.set_content(a.body.toStdString(), "application/octet-stream");
                return;
            }
            res.set_content_provider(size_t(a.body.size()) * 2, "application/octet-stream",
                                     [a](size_t, size_t, httplib::DataSink& sink) {
                                         sink.write(a.body.constData(), size_t(a.body.size()));
                                         return false; // the connection drops halfway
                                     });
        });
        server.Start();
        // The id "7" makes the game folder game/7, and the main file is stored under the game's
        // name with .swf appended, as kWholeGame lists.
        game.name = QStringLiteral("两个文件");
        game.idText = QStringLiteral("7");
        game.address = server.Url("g/two.swf");
        game.file = recordOf(kMovie);
        game.extraFiles = {{QStringLiteral("levels/one.txt"), recordOf(kLevel)},
                           {QStringLiteral("parts/second.swf"), recordOf(kSecond)}};
    }
    // Frees any handler stuck in a stalled answer before the server is torn down.
    void TearDown() override { released = true; }
    void serve(const std::string& path, Answer answer) {
        std::lock_guard lock(mutex);
        answers[path] = std::move(answer);
    }
    // The job is given the folder path with a trailing slash.
    QString dataPath() const { return folder.path() + "/"; }
    // Runs the job to its end.
    GameDownloadResult run() {
        // A fresh job per call. lastProgress keeps the previous run's value when a run reports no
        // progress, and a run with no ending returns a default result.
        GameDownload job;
        QSignalSpy finished(&job, &GameDownload::finished);
        QSignalSpy started(&job, &GameDownload::fetchStarted);
        QSignalSpy progressed(&job, &GameDownload::progressed);
        EXPECT_TRUE(job.start(game, dataPath()));
        EXPECT_TRUE(finished.isEmpty()) << "never from inside start()";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !finished.isEmpty(); }, 10000));
        QTest::qWait(20);
        EXPECT_EQ(finished.size(), 1);
        fetchStarted = started.size();
        if (!progressed.isEmpty()) {
            lastProgress = {progressed.last().at(0).toLongLong(), progressed.last().at(1).toLongLong()};
        }
        return finished.isEmpty() ? GameDownloadResult{} : finished.first().at(0).value<GameDownloadResult>();
    }
    // Every file under the game's folder, hidden ones included, relative to it.
    QStringList kept() const {
        // Walks subfolders and includes hidden entries, so a leftover part file or hidden working
        // folder fails the comparison; the result is sorted and relative to game/7.
        QStringList files;
        const QDir root(folder.File("game/7"));
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << root.relativeFilePath(it.next());
        }
        files.sort();
        return files;
    }
    // Paths in the order the server received them, which lets a test slice off just the requests
    // of one run.
    QStringList requested() const {
        QStringList paths;
        for (const auto& r : server.Requests()) {
            paths << QString::fromStdString(r.path);
        }
        return paths;
    }

    TempFolder folder;
    LoopbackServer server;
    std::mutex mutex;
    std::map<std::string, Answer> answers;
    // Atomic because TearDown writes it while server threads poll it.
    std::atomic<bool> released{false};
    CurrentGame game;
    int fetchStarted = 0;
    // The (read, total) pair of the last progress signal in the latest run that reported any.
    std::pair<qint64, qint64> lastProgress;
};

// Sorted the way kept() sorts, so the two lists compare directly.
const QStringList kWholeGame = {"levels/one.txt", "parts/second.swf", "两个文件.swf"};

// Three files totalling 20 + 10 + 23 = 53 bytes are fetched under a single fetchStarted, with a
// last progress of (53, 53); a second run finds them whole and sends no request at all.
TEST_F(GameDownloadTest, FetchesEveryFileIntoTheGameFolderWithOneProgressOverTheTotal) {
    const GameDownloadResult result = run();
    ASSERT_TRUE(result.ok()) << result.message.toStdString();
    EXPECT_EQ(result.filesFetched, 3);
    EXPECT_EQ(kept(), kWholeGame) << "no part file or hidden folder stays";
    EXPECT_EQ(folder.read("game/7/levels/one.txt"), kLevel);
    EXPECT_EQ(folder.read("game/7/parts/second.swf"), kSecond);
    EXPECT_EQ(folder.read("game/7/两个文件.swf"), kMovie);
    const qint64 total = kMovie.size() + kLevel.size() + kSecond.size();
    EXPECT_EQ(fetchStarted, 1);
    EXPECT_EQ(lastProgress, std::make_pair(total, total));
    EXPECT_TRUE(GameLaunch::allFilesKept(dataPath(), game));

    // Kept whole: nothing is asked again.
    const size_t asked = server.Requests().size();
    // A new job over an already complete folder must fetch nothing and send no fetchStarted.
    const GameDownloadResult again = run();
    EXPECT_TRUE(again.ok());
    EXPECT_EQ(again.filesFetched, 0);
    EXPECT_EQ(fetchStarted, 0);
    EXPECT_EQ(server.Requests().size(), asked);
}

// One file of the game that cannot be had keeps none of it; the next start, with the server mended,
// fetches the whole game.
TEST_F(GameDownloadTest, AFailedFileKeepsNothingAndTheNextStartTriesAgain) {
    // Same length as kLevel with only the first letter's case changed, so only the hash check can
    // reject it.
    QByteArray changed = kLevel;
    changed[0] = 'l';
    struct Row {
        const char* name;
        std::string path;
        Answer answer;
        GameDownloadResult::Status status;
    } rows[] = {
        {"not_found", "/g/levels/one.txt", {{}, 404}, GameDownloadResult::Status::DownloadFailed},
        {"server_error", "/g/two.swf", {"oops", 500}, GameDownloadResult::Status::DownloadFailed},
        {"truncated",
         "/g/parts/second.swf",
         {kSecond, 200, true},
         GameDownloadResult::Status::DownloadFailed},
        {"wrong_hash", "/g/levels/one.txt", {changed}, GameDownloadResult::Status::Mismatch},
        {"too_long", "/g/parts/second.swf", {kSecond + "tail"}, GameDownloadResult::Status::Mismatch},
    };
    // Each row breaks one path, expects its status, a failed address and an empty game folder, and
    // then serves the right body again before the next row. Because a failed run keeps nothing,
    // every row's run asks for all three files.
    for (const Row& row : rows) {
        serve(row.path, row.answer);
        const GameDownloadResult result = run();
        EXPECT_EQ(result.status, row.status) << row.name << ": " << result.message.toStdString();
        EXPECT_FALSE(result.failedAddress.isEmpty()) << row.name;
        EXPECT_EQ(kept(), QStringList()) << row.name;
        EXPECT_FALSE(GameLaunch::allFilesKept(dataPath(), game)) << row.name;
        // Restores the path's correct body, picked from the row's path.
        serve(row.path, {row.path == "/g/two.swf"          ? kMovie
                         : row.path == "/g/levels/one.txt" ? kLevel
                                                           : kSecond});
    }
    const GameDownloadResult mended = run();
    EXPECT_TRUE(mended.ok()) << mended.message.toStdString();
    EXPECT_EQ(kept(), kWholeGame);
}

// A kept file that no longer matches the catalog (changed on disk, cut short, deleted) is fetched
// again, alone; the files that are right stay as they are.
TEST_F(GameDownloadTest, AKeptFileThatNoLongerMatchesIsFetchedAgainAlone) {
    // A complete game on disk first; each row then damages one file by changing it, shortening it
    // or deleting it.
    ASSERT_TRUE(run().ok());
    struct Row {
        const char* name;
        QString file;
        QByteArray onDisk; // empty: deleted
        QString asked;
    } rows[] = {
        {"changed_extra", "levels/one.txt", "LEVEL-TWO\n", "/g/levels/one.txt"},
        {"short_second_movie", "parts/second.swf", "FWS", "/g/parts/second.swf"},
        {"deleted_movie", "两个文件.swf", {}, "/g/two.swf"},
    };
    for (const Row& row : rows) {
        if (row.onDisk.isEmpty()) {
            QFile::remove(folder.File("game/7/" + row.file));
        } else {
            folder.write("game/7/" + row.file, row.onDisk);
        }
        const size_t before = server.Requests().size();
        const GameDownloadResult result = run();
        ASSERT_TRUE(result.ok()) << row.name << ": " << result.message.toStdString();
        EXPECT_EQ(result.filesFetched, 1) << row.name;
        EXPECT_EQ(requested().mid(int(before)), QStringList{row.asked}) << row.name;
        EXPECT_EQ(kept(), kWholeGame) << row.name;
    }
    EXPECT_EQ(folder.read("game/7/levels/one.txt"), kLevel);
}

// A single-file game without a record plays whatever SWF file the server hands over, as it always
// did; an answer that is no SWF file is not kept.
TEST_F(GameDownloadTest, ASingleFileGameWithoutARecordIsTakenWhenItIsAnSwfFile) {
    // Without a record and without extra files, the main file is accepted on content alone;
    // progress is (20, 20) for kMovie.
    game.file.reset();
    game.extraFiles.clear();
    ASSERT_TRUE(run().ok());
    EXPECT_EQ(kept(), QStringList{"两个文件.swf"});
    EXPECT_EQ(lastProgress, std::make_pair(qint64(kMovie.size()), qint64(kMovie.size())));
    QFile::remove(folder.File("game/7/两个文件.swf"));
    serve("/g/two.swf", {"<html>not found</html>"});
    EXPECT_EQ(run().status, GameDownloadResult::Status::NotSwf);
    EXPECT_EQ(kept(), QStringList());
}

// The third file stalls after 5 bytes. More than 30 bytes read means the other two files (20 + 10)
// are done and the stalled one has begun. Cancel must emit Cancelled before it returns, with
// nothing afterwards, and leave no file, not even the two complete ones.
TEST_F(GameDownloadTest, CancelReportsAtOnceAndLeavesNothing) {
    serve("/g/parts/second.swf", {kSecond.left(5), 200, false, true});
    GameDownload job;
    QSignalSpy finished(&job, &GameDownload::finished);
    QSignalSpy started(&job, &GameDownload::fetchStarted);
    ASSERT_TRUE(job.start(game, dataPath()));
    // While the job runs, a second start() is refused.
    EXPECT_FALSE(job.start(game, dataPath())) << "one run at a time";
    ASSERT_TRUE(QTest::qWaitFor([&] { return job.bytesRead() > kMovie.size() + kLevel.size(); }, 10000));
    EXPECT_EQ(started.size(), 1);
    job.cancel();
    ASSERT_EQ(finished.size(), 1);
    EXPECT_EQ(finished.first().at(0).value<GameDownloadResult>().status,
              GameDownloadResult::Status::Cancelled);
    QTest::qWait(200);
    EXPECT_EQ(finished.size(), 1);
    EXPECT_EQ(kept(), QStringList());
}

} // namespace
