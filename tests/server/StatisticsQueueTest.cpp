/*
 * Drives StatisticsQueue against a fake sink whose writes can be made to fail or to block. It
 * checks that Count never waits for the store, and that counts beyond the queue's bound are
 * dropped and reported. It also checks that queued counts are written once the store returns, and
 * that stopping reports what could not be written. Warnings from the queue are gathered in a
 * mutex-guarded list and searched by substring.
 */
#include "StatisticsQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace {

using namespace std::chrono_literals;

// A store that can be away (every write fails) or stuck (a write waits until released).
class FakeSink final : public StatisticsSink {
public:
    // Blocks while stuck_ is set, then fails with a fixed message while away_ is set. Otherwise it
    // adds each tally's count to its key's total and wakes WaitForStored.
    bool Add(const Batch& batch, QString* error) override {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return !stuck_; });
        if (away_) {
            *error = QStringLiteral("connection refused");
            return false;
        }
        for (const auto& [key, tally] : batch) {
            stored_[key] += tally.count;
        }
        changed_.notify_all();
        return true;
    }
    Counts AllCounts(QString*) override { return {}; }

    void setAway(bool away) {
        Set([&] { away_ = away; });
    }
    void setStuck(bool stuck) {
        Set([&] { stuck_ = stuck; });
    }
    qint64 Stored(const QString& key) {
        std::lock_guard<std::mutex> lock(mutex_);
        // Checks with count first, so that asking about an unseen key does not insert it.
        return stored_.count(key) ? stored_[key] : 0;
    }
    void WaitForStored(const QString& key, qint64 count) {
        std::unique_lock<std::mutex> lock(mutex_);
        // Waits at most ten seconds and reports no timeout; the expectations that follow catch a
        // shortfall.
        changed_.wait_for(lock, 10s, [&] { return stored_[key] >= count; });
    }

private:
    // Each change of away_ or stuck_ notifies under the lock, so a blocked Add and a waiting
    // WaitForStored both re-check their conditions.
    template <typename F> void Set(F change) {
        std::lock_guard<std::mutex> lock(mutex_);
        change();
        changed_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool away_ = false;
    bool stuck_ = false;
    std::map<QString, qint64> stored_;
};

struct Warnings {
    std::mutex mutex;
    std::vector<std::string> lines;
    // The callback takes the mutex, so the queue can call it while the test reads lines.
    StatisticsQueue::Warn Sink() {
        return [this](const std::string& line) {
            std::lock_guard<std::mutex> lock(mutex);
            lines.push_back(line);
        };
    }
    bool Has(const std::string& part) {
        std::lock_guard<std::mutex> lock(mutex);
        return std::any_of(lines.begin(), lines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
};

} // namespace

TEST(StatisticsQueue, AStuckStoreNeverHoldsUpCounting) {
    auto owned = std::make_unique<FakeSink>();
    FakeSink* sink = owned.get();
    sink->setStuck(true);
    Warnings warnings;
    StatisticsQueue queue(std::move(owned), 100000, warnings.Sink());
    // Were Count() to wait for the store, this loop would never end: the store is released only after it.
    for (int i = 0; i < 5000; ++i) {
        queue.Count(QStringLiteral("home"));
    }
    EXPECT_EQ(queue.figures().queued, 5000);
    // Released only after all counting and before Stop, because a write into a stuck sink can
    // never finish. Right after Stop, all 5000 counts are stored and none remain queued.
    sink->setStuck(false);
    queue.Stop();
    EXPECT_EQ(sink->Stored(QStringLiteral("home")), 5000);
    EXPECT_EQ(queue.figures().written, 5000);
    EXPECT_EQ(queue.figures().queued, 0);
}

TEST(StatisticsQueue, CountsWaitWhileTheStoreIsAwayAndThoseBeyondTheBoundAreDroppedAndTold) {
    auto owned = std::make_unique<FakeSink>();
    FakeSink* sink = owned.get();
    sink->setAway(true);
    Warnings warnings;
    // A bound of 6 and a 10 ms wait between retries. The ten counts alternate hot and new,
    // starting with hot. The first six, three of each, stay queued and the last four are dropped.
    StatisticsQueue queue(std::move(owned), 6, warnings.Sink(), 10ms);
    for (int i = 0; i < 10; ++i) {
        queue.Count(i % 2 ? QStringLiteral("new") : QStringLiteral("hot"));
    }
    // The writer has met the store away at least once.
    for (int i = 0; i < 1000 && queue.figures().storeErrors == 0; ++i) {
        std::this_thread::sleep_for(1ms);
    }
    const StatisticsQueue::Figures away = queue.figures();
    EXPECT_EQ(away.queued, 6);
    EXPECT_EQ(away.dropped, 4);
    sink->setAway(false);
    // Waits until the retried write has stored the new counts, then stops.
    sink->WaitForStored(QStringLiteral("new"), 3);
    queue.Stop();
    EXPECT_EQ(sink->Stored(QStringLiteral("hot")), 3);
    EXPECT_EQ(sink->Stored(QStringLiteral("new")), 3);
    const StatisticsQueue::Figures back = queue.figures();
    EXPECT_EQ(back.written, 6);
    EXPECT_GE(back.storeErrors, 1);
    EXPECT_TRUE(warnings.Has("cannot write the counts: connection refused"));
    EXPECT_TRUE(warnings.Has("dropped 4 counts (4 in all)"));
    EXPECT_TRUE(warnings.Has("the store is back"));
}

TEST(StatisticsQueue, StoppingWhileTheStoreIsAwaySaysWhatIsLost) {
    auto owned = std::make_unique<FakeSink>();
    owned->setAway(true);
    Warnings warnings;
    {
        // The lost-count warning counts counts, not keys: two qd and one long key give 3.
        StatisticsQueue queue(std::move(owned), 100, warnings.Sink(), 10s);
        queue.Count(QStringLiteral("qd"));
        queue.Count(QStringLiteral("qd"));
        queue.Count(QString(300, QLatin1Char('x')));
    } // the stop cuts the long retry wait short
    EXPECT_TRUE(warnings.Has("3 counts could not be written before stopping"));
}
