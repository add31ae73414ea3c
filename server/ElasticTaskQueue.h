#pragma once

#include <httplib.h>

#include <QtGlobal>

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

// The server's connection workers. Each task is one whole connection, and a client that trickles its
// request in holds its worker for as long as it likes; so whenever every worker is busy a new one is
// started, up to `maxWorkers`, instead of queueing the connection behind the slow ones. Workers above
// `coreWorkers` end after `idleSeconds` without work. Only beyond `maxWorkers` busy connections does a
// new one wait. shutdown() runs what is queued and joins every worker.
class ElasticTaskQueue final : public httplib::TaskQueue {
  public:
    // Read by the metrics while the queue works; shared, so a scrape during a stop reads valid memory.
    struct Gauges {
        std::atomic<qint64> workers{0};
        std::atomic<qint64> busy{0};
        std::atomic<qint64> waiting{0};
    };

    ElasticTaskQueue(size_t coreWorkers, size_t maxWorkers, int idleSeconds = 30,
                     std::shared_ptr<Gauges> gauges = nullptr);
    ~ElasticTaskQueue() override;
    ElasticTaskQueue(const ElasticTaskQueue&) = delete;
    ElasticTaskQueue& operator=(const ElasticTaskQueue&) = delete;

    void enqueue(std::function<void()> fn) override;
    void shutdown() override;

  private:
    void Work(size_t slot);
    void ReapFinished(); // with mutex_ held

    const size_t coreWorkers_;
    const size_t maxWorkers_;
    const int idleSeconds_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> tasks_;
    std::vector<std::thread> workers_; // a finished worker's slot stays until it is joined
    std::vector<size_t> finished_;     // slots of workers that have ended and wait to be joined
    size_t alive_ = 0;
    size_t idle_ = 0;
    bool stopping_ = false;
    const std::shared_ptr<Gauges> gauges_;
};
