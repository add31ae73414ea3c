// The picture fetcher against a loopback server: order, pace, retries, replacement and the cache.
#include "net/PictureFetcher.h"

#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <mutex>
#include <thread>

namespace {

// Serves /p/gN.png; a picture named in `empty` is answered with no bytes that many times. Every request
// is written down with the number of pictures the fetcher had reported ready when it came.
class PictureServer {
  public:
    PictureServer() {
        server.Http().Get(R"(/p/(g\d+\.png))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            std::lock_guard<std::mutex> lock(mutex);
            order.push_back(name + "@" + std::to_string(ready.load()));
            if (empty[name] > 0) {
                --empty[name];
                res.set_content("", "image/png");
                return;
            }
            if (name == slow) {
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
            }
            res.set_content("picture " + name, "image/png");
        });
        server.Start();
    }
    std::vector<std::string> requestOrder() {
        std::lock_guard<std::mutex> lock(mutex);
        return order;
    }
    std::vector<PictureFetcher::Request> requests(int count, int firstSlot = 0) const {
        std::vector<PictureFetcher::Request> r;
        for (int i = 1; i <= count; ++i) {
            r.push_back({firstSlot + i - 1, server.Url(QStringLiteral("p/g%1.png").arg(i))});
        }
        return r;
    }

    LoopbackServer server;
    std::atomic<int> ready{0};
    std::map<std::string, int> empty;
    std::string slow;
    std::mutex mutex;
    std::vector<std::string> order;
};

struct Fixture {
    TempFolder dir;
    PictureServer pictures;
    PictureFetcher fetcher{dir.path() + QLatin1Char('/')};
    std::vector<int> readySlots;
    std::vector<std::pair<int, DownloadResult::Status>> failures;
    int idleSignals = 0;
    bool reportAfterIdle = false; // a picture or a failure reported after the queue said it was done

    Fixture() {
        QObject::connect(&fetcher, &PictureFetcher::pictureReady, [this](int slot, const QString& file) {
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
            readySlots.push_back(slot);
            ++pictures.ready;
            reportAfterIdle = reportAfterIdle || idleSignals > 0;
        });
        QObject::connect(&fetcher, &PictureFetcher::pictureFailed, [this](int slot, const DownloadResult& result) {
            failures.push_back({slot, result.status});
            reportAfterIdle = reportAfterIdle || idleSignals > 0;
        });
        QObject::connect(&fetcher, &PictureFetcher::idle, [this] { ++idleSignals; });
    }
    bool idle() const { return !fetcher.downloading() && !fetcher.stepPending(); }
};

struct QueueCase {
    const char* name;
    int pictures;
    std::map<std::string, int> empty;
    std::vector<std::string> requests; // "gN.png@<pictures ready when it was asked for>"
    std::vector<int> readySlots;
    int failedSlot; // -1: none failed
};
TEMBRISK_NAMED_CASE(QueueCase)

class PictureQueueTable : public ::testing::TestWithParam<QueueCase> {};

// Slots start at 4 so a slot is never mistaken for a position in the queue.
TEST_P(PictureQueueTable, FetchesOneAtATimeAndShowsEachBeforeTheNext) {
    const QueueCase& c = GetParam();
    Fixture f;
    f.pictures.empty = c.empty;
    f.fetcher.fetch(f.pictures.requests(c.pictures, 4));
    ASSERT_TRUE(runEventsUntil([&] { return f.idle(); }, 10000));
    EXPECT_EQ(f.pictures.requestOrder(), c.requests);
    EXPECT_EQ(f.readySlots, c.readySlots);
    // Done is said once, after the last picture or the failure that ended the queue.
    EXPECT_EQ(f.idleSignals, 1);
    EXPECT_FALSE(f.reportAfterIdle);
    if (c.failedSlot < 0) {
        EXPECT_TRUE(f.failures.empty());
    } else {
        ASSERT_EQ(f.failures.size(), 1u);
        EXPECT_EQ(f.failures[0], std::make_pair(c.failedSlot, DownloadResult::Status::Empty));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureQueueTable,
    ::testing::Values(
        QueueCase{"three_in_queue_order", 3, {}, {"g1.png@0", "g2.png@1", "g3.png@2"}, {4, 5, 6}, -1},
        // An empty answer loads the entry before it again, which brings the queue back to it.
        QueueCase{"empty_second_fetches_the_first_again", 3, {{"g2.png", 1}},
                  {"g1.png@0", "g2.png@1", "g1.png@1", "g2.png@2", "g3.png@3"}, {4, 4, 5, 6}, -1},
        QueueCase{"an_entry_that_stays_empty_is_retried_three_times", 3, {{"g2.png", 9}},
                  {"g1.png@0", "g2.png@1", "g1.png@1", "g2.png@2", "g1.png@2", "g2.png@3", "g1.png@3", "g2.png@4"},
                  {4, 4, 4, 4}, 5},
        QueueCase{"an_empty_first_entry_ends_the_queue", 3, {{"g1.png", 1}}, {"g1.png@0"}, {}, 4}),
    [](const auto& info) { return std::string(info.param.name); });

// A new page replaces the queue: the running download is dropped and nothing of the old page is
// reported.
TEST(PictureFetcherTest, ANewQueueReplacesTheRunningOne) {
    Fixture f;
    f.pictures.slow = "g1.png";
    f.fetcher.fetch(f.pictures.requests(3));
    ASSERT_TRUE(runEventsUntil([&] { return !f.pictures.requestOrder().empty(); }, 5000));

    std::vector<PictureFetcher::Request> next{{7, f.pictures.server.Url(QStringLiteral("p/g2.png"))}};
    f.fetcher.fetch(next);
    ASSERT_TRUE(runEventsUntil([&] { return f.idle() && !f.readySlots.empty(); }, 10000));
    QTest::qWait(700); // the slow answer of the old queue arrives meanwhile
    EXPECT_EQ(f.readySlots, std::vector<int>{7});
    EXPECT_EQ(f.idleSignals, 1) << "the replaced queue never says it is done";
    EXPECT_TRUE(f.failures.empty()) << "a cancelled download is no failure";
    EXPECT_FALSE(QFileInfo::exists(f.dir.File(QStringLiteral("Resources/img/g1.png"))));
}

// A page whose pictures are all there says so at once: whoever waits for its pictures waits no more.
TEST(PictureFetcherTest, NothingToFetchIsDoneAtOnce) {
    Fixture f;
    f.fetcher.fetch({});
    EXPECT_EQ(f.idleSignals, 1);
    EXPECT_TRUE(f.pictures.requestOrder().empty());
}

TEST(PictureFetcherTest, TakesFiftyOnePicturesAndDropsTheRest) {
    Fixture f;
    std::vector<PictureFetcher::Request> many;
    for (int i = 0; i < PictureFetcher::kCapacity + 3; ++i) {
        many.push_back({i, f.pictures.server.Url(QStringLiteral("p/g1.png"))});
    }
    f.fetcher.fetch(many);
    ASSERT_TRUE(runEventsUntil([&] { return f.idle() && f.readySlots.size() >= 51; }, 30000));
    EXPECT_EQ(f.readySlots.size(), 51u);
    EXPECT_EQ(f.readySlots.back(), 50);
}

// A page of tiles whose pictures are not downloaded yet must not list the picture folder once per
// tile; a picture saved under another letter case is still found; a name the cache refuses is
// neither looked up nor fetched.
TEST(PictureFetcherTest, FindsCachedPicturesListingTheFolderOncePerChange) {
    TempFolder dir;
    dir.write(QStringLiteral("Resources/img/Upper.PNG"), "x");
    PictureFetcher fetcher(dir.path() + QLatin1Char('/'));
    for (int i = 0; i < 32; ++i) {
        EXPECT_TRUE(fetcher.cachedFile(QStringLiteral("http://host/p/missing%1.png").arg(i)).isEmpty());
    }
    EXPECT_EQ(fetcher.cacheListings(), 1);
    EXPECT_EQ(QFileInfo(fetcher.cachedFile(QStringLiteral("http://host/p/upper.png"))).fileName(),
              QStringLiteral("Upper.PNG"));
    EXPECT_EQ(fetcher.cacheListings(), 1);

    // The downloader saves this one as "x.png", so that is the name the cache is asked for.
    EXPECT_TRUE(PictureFetcher::isFetchable(QStringLiteral(R"(http://host/p/..\..\x.png)")));
    for (const char* refused : {"http://host/p/..", "http://host/p/"}) {
        EXPECT_FALSE(PictureFetcher::isFetchable(QString::fromLatin1(refused))) << refused;
        EXPECT_TRUE(fetcher.cachedFile(QString::fromLatin1(refused)).isEmpty()) << refused;
    }
}

} // namespace
