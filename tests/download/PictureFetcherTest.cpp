// The picture fetcher against a loopback server: order of start, the bound on downloads at once,
// retries, replacement and the cache.
#include "net/PictureFetcher.h"

#include "support/LoopbackServer.h"
#include "support/NamedCase.h"
#include "support/RunEventsUntil.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace {

using Status = DownloadResult::Status;
enum class Answer { Picture, Empty, NotFound };

// Serves /p/gN.png and holds every answer until the test releases it, so which requests are open at
// any moment follows from what the test answered, never from timing.
class HeldPictureServer {
  public:
    HeldPictureServer() {
        server.Http().set_keep_alive_max_count(100);
        server.Http().Get(R"(/p/(g\d+\.png))", [this](const httplib::Request& req, httplib::Response& res) {
            const std::string name = req.matches[1];
            std::unique_lock<std::mutex> lock(mutex_);
            const int id = int(asked_.size());
            asked_.push_back(name);
            open_.push_back({id, name, false, Answer::Picture});
            mostOpen_ = std::max(mostOpen_, openCount());
            changed_.wait_for(lock, std::chrono::seconds(20), [&] { return stopping_ || entry(id)->released; });
            const Answer answer = entry(id)->answer;
            open_.erase(std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; }));
            lock.unlock();
            if (answer == Answer::NotFound) {
                res.status = 404;
                return;
            }
            res.set_content(answer == Answer::Empty ? std::string() : "picture " + name, "image/png");
        });
        server.Start();
    }
    ~HeldPictureServer() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        changed_.notify_all();
    }

    // Answers the oldest open request for `name`; false when none is open.
    bool release(const std::string& name, Answer answer) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            const auto it = std::find_if(open_.begin(), open_.end(),
                                         [&](const Open& o) { return o.name == name && !o.released; });
            if (it == open_.end()) {
                return false;
            }
            it->released = true;
            it->answer = answer;
        }
        changed_.notify_all();
        return true;
    }
    void releaseAll() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            for (Open& o : open_) {
                o.released = true;
            }
        }
        changed_.notify_all();
    }
    // The names of the requests waiting for an answer, sorted.
    std::vector<std::string> open() {
        std::lock_guard<std::mutex> lock(mutex_);
        std::vector<std::string> names;
        for (const Open& o : open_) {
            if (!o.released) {
                names.push_back(o.name);
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    std::vector<std::string> asked() {
        std::lock_guard<std::mutex> lock(mutex_);
        return asked_;
    }
    size_t mostOpen() {
        std::lock_guard<std::mutex> lock(mutex_);
        return mostOpen_;
    }
    std::vector<PictureFetcher::Request> requests(int count, int firstSlot) const {
        std::vector<PictureFetcher::Request> r;
        for (int i = 1; i <= count; ++i) {
            r.push_back({firstSlot + i - 1, server.Url(QStringLiteral("p/g%1.png").arg(i))});
        }
        return r;
    }

    LoopbackServer server;

  private:
    struct Open {
        int id;
        std::string name;
        bool released;
        Answer answer;
    };
    Open* entry(int id) {
        auto it = std::find_if(open_.begin(), open_.end(), [id](const Open& o) { return o.id == id; });
        return &*it;
    }
    size_t openCount() const {
        return size_t(std::count_if(open_.begin(), open_.end(), [](const Open& o) { return !o.released; }));
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool stopping_ = false;
    std::vector<Open> open_;
    std::vector<std::string> asked_;
    size_t mostOpen_ = 0;
};

struct Recorder {
    std::vector<int> ready;
    std::vector<std::pair<int, Status>> failures;
    int idleSignals = 0;
    bool reportAfterIdle = false; // a picture or a failure reported after the queue said it was done

    explicit Recorder(PictureFetcher& fetcher) {
        QObject::connect(&fetcher, &PictureFetcher::pictureReady, [this](int slot, const QString& file) {
            EXPECT_TRUE(QFileInfo(file).isFile()) << file.toStdString();
            ready.push_back(slot);
            reportAfterIdle = reportAfterIdle || idleSignals > 0;
        });
        QObject::connect(&fetcher, &PictureFetcher::pictureFailed, [this](int slot, const DownloadResult& result) {
            failures.push_back({slot, result.status});
            reportAfterIdle = reportAfterIdle || idleSignals > 0;
        });
        QObject::connect(&fetcher, &PictureFetcher::idle, [this] { ++idleSignals; });
    }
};

// Slots are gN's N + 3, so a slot is never mistaken for a position in the queue.
struct Step {
    const char* name;
    Answer answer;
    std::vector<std::string> openAfter; // sorted
    std::vector<int> readyAfter;        // every slot reported so far, in order
};

struct QueueCase {
    const char* name;
    int pictures;
    std::vector<Step> steps;
    std::vector<std::pair<int, Status>> failures;
};
TEMBRISK_NAMED_CASE(QueueCase)

class PictureQueueTable : public ::testing::TestWithParam<QueueCase> {};

// At most four open at once, each new one the first entry not started yet, each picture reported as
// it arrives whatever the order of arrival, an empty answer retried through the entry before it.
TEST_P(PictureQueueTable, StartsInPageOrderFourAtATimeAndReportsEachAsItArrives) {
    const QueueCase& c = GetParam();
    TempFolder dir;
    HeldPictureServer server;
    PictureFetcher fetcher(dir.path() + QLatin1Char('/'));
    Recorder got(fetcher);
    fetcher.fetch(server.requests(c.pictures, 4));
    const std::vector<std::string> firstFour{"g1.png", "g2.png", "g3.png", "g4.png"};
    ASSERT_TRUE(runEventsUntil([&] { return server.open() == firstFour; }, 5000))
        << ::testing::PrintToString(server.open());

    for (const Step& step : c.steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(server.release(step.name, step.answer));
        const bool settled =
            runEventsUntil([&] { return server.open() == step.openAfter && got.ready == step.readyAfter; }, 5000);
        EXPECT_EQ(server.open(), step.openAfter);
        ASSERT_EQ(got.ready, step.readyAfter);
        ASSERT_TRUE(settled);
    }
    ASSERT_TRUE(runEventsUntil([&] { return !fetcher.downloading(); }, 5000));
    EXPECT_EQ(got.failures, c.failures);
    EXPECT_EQ(server.mostOpen(), 4u);
    // Done is said once, after the last picture or failure of the queue.
    ASSERT_TRUE(runEventsUntil([&] { return got.idleSignals > 0; }, 5000));
    EXPECT_EQ(got.idleSignals, 1);
    EXPECT_FALSE(got.reportAfterIdle);
}

constexpr Answer kPic = Answer::Picture;
constexpr Answer kEmpty = Answer::Empty;

INSTANTIATE_TEST_SUITE_P(
    Cases, PictureQueueTable,
    ::testing::Values(
        QueueCase{"six_pictures",
                  6,
                  {{"g3.png", kPic, {"g1.png", "g2.png", "g4.png", "g5.png"}, {6}},
                   {"g1.png", kPic, {"g2.png", "g4.png", "g5.png", "g6.png"}, {6, 4}},
                   {"g6.png", kPic, {"g2.png", "g4.png", "g5.png"}, {6, 4, 9}},
                   {"g2.png", kPic, {"g4.png", "g5.png"}, {6, 4, 9, 5}},
                   {"g5.png", kPic, {"g4.png"}, {6, 4, 9, 5, 8}},
                   {"g4.png", kPic, {}, {6, 4, 9, 5, 8, 7}}},
                  {}},
        // The lane of the empty g3 loads g2 again, then g3; the other lanes go on meanwhile.
        QueueCase{"an_empty_answer_loads_the_entry_before_again",
                  5,
                  {{"g3.png", kEmpty, {"g1.png", "g2.png", "g2.png", "g4.png"}, {}},
                   {"g2.png", kPic, {"g1.png", "g2.png", "g4.png", "g5.png"}, {5}},
                   {"g2.png", kPic, {"g1.png", "g3.png", "g4.png", "g5.png"}, {5, 5}},
                   {"g3.png", kPic, {"g1.png", "g4.png", "g5.png"}, {5, 5, 6}},
                   {"g1.png", kPic, {"g4.png", "g5.png"}, {5, 5, 6, 4}},
                   {"g4.png", kPic, {"g5.png"}, {5, 5, 6, 4, 7}},
                   {"g5.png", kPic, {}, {5, 5, 6, 4, 7, 8}}},
                  {}},
        // The fourth empty answer ends the queue: g6 never starts, what runs still arrives.
        QueueCase{"an_entry_that_stays_empty_is_retried_three_times",
                  6,
                  {{"g2.png", kEmpty, {"g1.png", "g1.png", "g3.png", "g4.png"}, {}},
                   {"g1.png", kPic, {"g1.png", "g3.png", "g4.png", "g5.png"}, {4}},
                   {"g1.png", kPic, {"g2.png", "g3.png", "g4.png", "g5.png"}, {4, 4}},
                   {"g2.png", kEmpty, {"g1.png", "g3.png", "g4.png", "g5.png"}, {4, 4}},
                   {"g1.png", kPic, {"g2.png", "g3.png", "g4.png", "g5.png"}, {4, 4, 4}},
                   {"g2.png", kEmpty, {"g1.png", "g3.png", "g4.png", "g5.png"}, {4, 4, 4}},
                   {"g1.png", kPic, {"g2.png", "g3.png", "g4.png", "g5.png"}, {4, 4, 4, 4}},
                   {"g2.png", kEmpty, {"g3.png", "g4.png", "g5.png"}, {4, 4, 4, 4}},
                   {"g3.png", kPic, {"g4.png", "g5.png"}, {4, 4, 4, 4, 6}},
                   {"g4.png", kPic, {"g5.png"}, {4, 4, 4, 4, 6, 7}},
                   {"g5.png", kPic, {}, {4, 4, 4, 4, 6, 7, 8}}},
                  {{5, Status::Empty}}},
        QueueCase{"an_empty_first_entry_ends_the_queue",
                  5,
                  {{"g1.png", kEmpty, {"g2.png", "g3.png", "g4.png"}, {}},
                   {"g2.png", kPic, {"g3.png", "g4.png"}, {5}},
                   {"g3.png", kPic, {"g4.png"}, {5, 6}},
                   {"g4.png", kPic, {}, {5, 6, 7}}},
                  {{4, Status::Empty}}},
        QueueCase{"another_failure_ends_the_queue",
                  5,
                  {{"g2.png", Answer::NotFound, {"g1.png", "g3.png", "g4.png"}, {}},
                   {"g4.png", kPic, {"g1.png", "g3.png"}, {7}},
                   {"g1.png", kPic, {"g3.png"}, {7, 4}},
                   {"g3.png", kPic, {}, {7, 4, 6}}},
                  {{5, Status::HttpError}}}),
    [](const auto& info) { return std::string(info.param.name); });

// A new page replaces the queue: its first four start at once, the downloads running are dropped,
// and nothing of the old page is reported or saved.
TEST(PictureFetcherTest, ANewQueueReplacesTheRunningOne) {
    TempFolder dir;
    HeldPictureServer server;
    PictureFetcher fetcher(dir.path() + QLatin1Char('/'));
    Recorder got(fetcher);
    fetcher.fetch(server.requests(6, 0));
    ASSERT_TRUE(runEventsUntil([&] { return server.open().size() == 4; }, 5000));

    std::vector<PictureFetcher::Request> next;
    for (int i = 7; i <= 12; ++i) {
        next.push_back({i, server.server.Url(QStringLiteral("p/g%1.png").arg(i))});
    }
    fetcher.fetch(next);
    const std::vector<std::string> both{"g1.png",  "g10.png", "g2.png", "g3.png",
                                        "g4.png",  "g7.png",  "g8.png", "g9.png"};
    ASSERT_TRUE(runEventsUntil([&] { return server.open() == both; }, 5000)) << ::testing::PrintToString(server.open());
    for (const char* old : {"g1.png", "g2.png", "g3.png", "g4.png"}) {
        server.release(old, Answer::Picture);
    }
    ASSERT_TRUE(runEventsUntil([&] { return server.open().size() == 4; }, 5000));
    ASSERT_TRUE(runEventsUntil(
        [&] {
            server.releaseAll();
            return got.ready.size() == 6;
        },
        5000));
    EXPECT_TRUE(runEventsUntil([&] { return !fetcher.downloading(); }, 5000));

    std::multiset<int> reported(got.ready.begin(), got.ready.end());
    EXPECT_EQ(reported, (std::multiset<int>{7, 8, 9, 10, 11, 12}));
    EXPECT_TRUE(got.failures.empty()) << "a cancelled download is no failure";
    for (const char* old : {"g1.png", "g2.png", "g5.png"}) {
        EXPECT_FALSE(QFileInfo::exists(dir.File(QStringLiteral("Resources/img/") + QLatin1String(old)))) << old;
    }
    const std::vector<std::string> asked = server.asked();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "g5.png"), 0) << "the old queue went on";
}

// Answers that take 100 ms each: the page still overlaps four of them, over kept-alive
// connections, and a picture is asked for only once a lane is free.
TEST(PictureFetcherTest, SlowAnswersAreFetchedFourAtATimeOverKeptConnections) {
    TempFolder dir;
    LoopbackServer server;
    std::mutex mutex;
    int running = 0;
    int mostRunning = 0;
    std::atomic<int> ready{0};
    std::vector<std::string> asked; // "gN@<pictures reported when it came>"
    std::set<int> clientPorts;
    server.Http().set_keep_alive_max_count(100);
    server.Http().Get(R"(/p/(g\d+)\.png)", [&](const httplib::Request& req, httplib::Response& res) {
        {
            std::lock_guard<std::mutex> lock(mutex);
            asked.push_back(std::string(req.matches[1]) + "@" + std::to_string(ready.load()));
            clientPorts.insert(req.remote_port);
            mostRunning = std::max(mostRunning, ++running);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        {
            std::lock_guard<std::mutex> lock(mutex);
            --running;
        }
        res.set_content("picture", "image/png");
    });
    server.Start();

    PictureFetcher fetcher(dir.path() + QLatin1Char('/'));
    Recorder got(fetcher);
    QObject::connect(&fetcher, &PictureFetcher::pictureReady, [&] { ++ready; });
    std::vector<PictureFetcher::Request> page;
    for (int i = 1; i <= 32; ++i) {
        page.push_back({i, server.Url(QStringLiteral("p/g%1.png").arg(i))});
    }
    fetcher.fetch(page);
    ASSERT_TRUE(runEventsUntil([&] { return got.ready.size() == 32 && !fetcher.downloading(); }, 20000));

    std::lock_guard<std::mutex> lock(mutex);
    EXPECT_EQ(std::set<int>(got.ready.begin(), got.ready.end()).size(), 32u);
    EXPECT_TRUE(got.failures.empty());
    EXPECT_EQ(mostRunning, 4);
    ASSERT_EQ(asked.size(), 32u);
    for (const std::string& a : asked) {
        const int n = std::stoi(a.substr(1));
        const int readyThen = std::stoi(a.substr(a.find('@') + 1));
        EXPECT_GE(readyThen, n - PictureFetcher::kLanes) << a << ": asked before a lane was free";
    }
    EXPECT_LE(clientPorts.size(), 6u) << "each picture on a connection of its own";
}

// A page whose pictures are all there says so at once: whoever waits for its pictures waits no more.
TEST(PictureFetcherTest, NothingToFetchIsDoneAtOnce) {
    TempFolder dir;
    PictureFetcher fetcher(dir.path() + QLatin1Char('/'));
    Recorder got(fetcher);
    fetcher.fetch({});
    EXPECT_EQ(got.idleSignals, 1);
    EXPECT_FALSE(fetcher.downloading());
}

TEST(PictureFetcherTest, TakesFiftyOnePicturesAndDropsTheRest) {
    TempFolder dir;
    LoopbackServer server;
    server.Http().Get("/p/g1.png", [](const httplib::Request&, httplib::Response& res) {
        res.set_content("picture", "image/png");
    });
    server.Start();
    PictureFetcher fetcher(dir.path() + QLatin1Char('/'));
    Recorder got(fetcher);
    std::vector<PictureFetcher::Request> many;
    for (int i = 0; i < PictureFetcher::kCapacity + 3; ++i) {
        many.push_back({i, server.Url(QStringLiteral("p/g1.png"))});
    }
    fetcher.fetch(many);
    ASSERT_TRUE(runEventsUntil([&] { return !fetcher.downloading() && got.ready.size() >= 51; }, 30000));
    EXPECT_EQ(got.ready.size(), 51u);
    EXPECT_EQ(*std::max_element(got.ready.begin(), got.ready.end()), 50);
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
