/*
 * Implements the growing worker pool. enqueue queues a task under mutex_ and starts a thread when
 * the queued tasks outnumber the idle workers. Each worker runs Work, taking tasks until the queue
 * stops or an idle timeout ends it. An ended worker records its slot in finished_, and the next
 * enqueue joins it, since a thread cannot join itself.
 */
#include "ElasticTaskQueue.h"

#include <algorithm>
#include <chrono>
#include <utility>

// Both counts are raised to at least 1, and the maximum to at least the core: (0, 0) becomes 1 and
// 1, and (4, 2) becomes 4 and 4.
ElasticTaskQueue::ElasticTaskQueue(size_t coreWorkers, size_t maxWorkers, int idleSeconds,
                                   std::shared_ptr<Gauges> gauges)
    : coreWorkers_(std::max<size_t>(1, coreWorkers)),
      maxWorkers_(std::max(std::max<size_t>(1, coreWorkers), maxWorkers)), idleSeconds_(idleSeconds),
      gauges_(gauges ? std::move(gauges) : std::make_shared<Gauges>()) {}

ElasticTaskQueue::~ElasticTaskQueue() {
    shutdown();
}

void ElasticTaskQueue::enqueue(std::function<void()> fn) {
    std::unique_lock<std::mutex> lock(mutex_);
    // Once stopping, a new task is dropped without being run.
    if (stopping_) {
        return;
    }
    ReapFinished();
    tasks_.push_back(std::move(fn));
    ++gauges_->waiting;
    // Idle workers may already be promised to earlier tasks still in the queue.
    if (tasks_.size() > idle_ && alive_ < maxWorkers_) {
        ++alive_;
        ++gauges_->workers;
        ++idle_; // counted idle until it takes its first task
        // Reuse the slot of a worker that has already been joined.
        const auto free = std::find_if(workers_.begin(), workers_.end(),
                                       [](const std::thread& t) { return !t.joinable(); });
        const size_t slot = size_t(free - workers_.begin());
        if (free == workers_.end()) {
            workers_.emplace_back();
        }
        // Moving into this slot is allowed only because its thread is not joinable; assigning over
        // a joinable std::thread would call std::terminate.
        workers_[slot] = std::thread([this, slot] { Work(slot); });
    }
    wake_.notify_one();
}

// workers_ is swapped out so the joins run without the mutex, which the workers still need in
// order to finish. finished_ is cleared because every slot is joined here, and queued tasks still
// run before the workers end.
void ElasticTaskQueue::shutdown() {
    std::vector<std::thread> workers;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        workers.swap(workers_);
        finished_.clear();
    }
    wake_.notify_all();
    for (std::thread& t : workers) {
        if (t.joinable()) {
            t.join();
        }
    }
}

void ElasticTaskQueue::ReapFinished() {
    for (const size_t slot : finished_) {
        if (slot < workers_.size() && workers_[slot].joinable()) {
            workers_[slot].join();
        }
    }
    finished_.clear();
}

void ElasticTaskQueue::Work(size_t slot) {
    std::unique_lock<std::mutex> lock(mutex_);
    for (;;) {
        // woken is false only on a timeout with no task and no stop. A worker above coreWorkers_
        // then ends, while a core worker waits again.
        const bool woken = wake_.wait_for(lock, std::chrono::seconds(idleSeconds_),
                                          [this] { return stopping_ || !tasks_.empty(); });
        if (!tasks_.empty()) {
            std::function<void()> task = std::move(tasks_.front());
            tasks_.pop_front();
            --gauges_->waiting;
            ++gauges_->busy;
            --idle_;
            lock.unlock();
            task();
            lock.lock();
            --gauges_->busy;
            ++idle_;
            continue;
        }
        if (stopping_ || (!woken && alive_ > coreWorkers_)) {
            break;
        }
    }
    --idle_;
    --alive_;
    --gauges_->workers;
    // During shutdown the slot is left out of finished_, because shutdown itself joins it.
    if (!stopping_) {
        finished_.push_back(slot);
    }
}
