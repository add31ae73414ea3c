#pragma once

#include "StatisticsSink.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

// Counting that never makes a reply wait for the store: Count() adds to counts held in memory and
// one writer thread hands them to the store in batches. While the store fails (a database that is
// away), the counts stay in memory up to `capacity` and are written once it is back; beyond that
// new counts are dropped, and the warning sink hears how many. Stop() writes what is left.
class StatisticsQueue final {
  public:
    using Warn = std::function<void(const std::string& line)>;
    static constexpr qint64 kDefaultCapacity = 100000;

    struct Figures {
        qint64 queued = 0;  // counted, not yet written
        qint64 dropped = 0; // lost because memory was full
        qint64 written = 0;
        qint64 storeErrors = 0; // failed writes
    };

    StatisticsQueue(std::unique_ptr<StatisticsSink> sink, qint64 capacity, Warn warn,
                    std::chrono::milliseconds retry = std::chrono::milliseconds(250));
    ~StatisticsQueue();
    StatisticsQueue(const StatisticsQueue&) = delete;
    StatisticsQueue& operator=(const StatisticsQueue&) = delete;

    void Count(const QString& query);
    // Writes what is waiting, with one more try if the store is away, and says what is lost. Idempotent.
    void Stop();
    Figures figures() const;

  private:
    void Write();
    void Merge(StatisticsSink::Batch& into, const StatisticsSink::Batch& from);
    void ReportDrops(bool force); // with mutex_ held

    const std::unique_ptr<StatisticsSink> sink_;
    const qint64 capacity_;
    const Warn warn_;
    const std::chrono::milliseconds retry_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    StatisticsSink::Batch pending_;
    qint64 pendingCount_ = 0;
    qint64 inFlight_ = 0; // taken by the writer, not yet stored
    Figures figures_;
    qint64 reportedDrops_ = 0;
    std::chrono::steady_clock::time_point lastDropReport_;
    bool away_ = false;
    bool stopping_ = false;
    std::thread writer_;
};
