/*
 * Decouples counting from storing: Count() tallies queries in pending_ under mutex_, and the
 * writer thread swaps the whole map out and hands it to the sink with the lock released. On
 * failure the batch is merged back and retried after a doubling wait. pendingCount_ plus inFlight_
 * is the number of unwritten counts that capacity_ bounds. Stop() sets stopping_ and joins the
 * writer, which tries once more with whatever remains.
 */
#include "StatisticsQueue.h"

#include <algorithm>
#include <utility>

namespace {

// While memory stays full, the number dropped is told at most this often.
constexpr std::chrono::seconds kDropReportInterval(5);
// Ceiling of the doubling retry wait: from the default 250 ms it goes to 500, 1000 and 2000 ms,
// then stays there.
constexpr std::chrono::seconds kLongestRetry(2);

std::string Text(const QString& s) {
    return s.toStdString();
}

} // namespace

// A capacity below 1 is raised to 1. writer_ is declared last, so the thread starts only after
// every field it reads is initialised.
StatisticsQueue::StatisticsQueue(std::unique_ptr<StatisticsSink> sink, qint64 capacity, Warn warn,
                                 std::chrono::milliseconds retry)
    : sink_(std::move(sink)), capacity_(std::max<qint64>(1, capacity)), warn_(std::move(warn)), retry_(retry),
      writer_([this] { Write(); }) {}

// Joins the writer before the members go, so the thread never touches a destroyed sink or mutex.
StatisticsQueue::~StatisticsQueue() {
    Stop();
}

void StatisticsQueue::Count(const QString& query) {
    const QString key = StatisticsSink::CappedKey(query);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        // The limit compares counts, not distinct keys. With capacity 3, two pending counts and
        // one in flight, the next call is dropped even for a key already in pending_.
        if (pendingCount_ + inFlight_ >= capacity_) {
            ++figures_.dropped;
            return;
        }
        StatisticsSink::Tally& tally = pending_[key];
        // A new entry starts at count 0, so the post-increment test sets firstSeen only on its
        // first count.
        if (tally.count++ == 0) {
            tally.firstSeen = now;
        }
        tally.lastSeen = now;
        ++pendingCount_;
    }
    wake_.notify_one();
}

StatisticsQueue::Figures StatisticsQueue::figures() const {
    std::lock_guard<std::mutex> lock(mutex_);
    Figures f = figures_;
    // queued includes the batch the writer holds, since those counts are not stored yet.
    f.queued = pendingCount_ + inFlight_;
    return f;
}

void StatisticsQueue::Stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (writer_.joinable()) {
        writer_.join();
    }
}

void StatisticsQueue::Merge(StatisticsSink::Batch& into, const StatisticsSink::Batch& from) {
    for (const auto& [key, tally] : from) {
        StatisticsSink::Tally& t = into[key];
        // Count 0 marks an entry just made by into[key]; its default times must not take part in
        // min or max.
        t.firstSeen = t.count == 0 ? tally.firstSeen : std::min(t.firstSeen, tally.firstSeen);
        t.lastSeen = t.count == 0 ? tally.lastSeen : std::max(t.lastSeen, tally.lastSeen);
        t.count += tally.count;
    }
}

void StatisticsQueue::ReportDrops(bool force) {
    const auto now = std::chrono::steady_clock::now();
    // Tells only the drops since the last report, and without force at most once per
    // kDropReportInterval. lastDropReport_ starts at the clock's epoch, so the first report is not
    // held back.
    if (figures_.dropped == reportedDrops_ || (!force && now - lastDropReport_ < kDropReportInterval)) {
        return;
    }
    warn_("tembrisk-server: statistics: memory for " + std::to_string(capacity_) +
          " unwritten counts is full; dropped " + std::to_string(figures_.dropped - reportedDrops_) +
          " counts (" + std::to_string(figures_.dropped) + " in all)");
    reportedDrops_ = figures_.dropped;
    lastDropReport_ = now;
}

void StatisticsQueue::Write() {
    std::unique_lock<std::mutex> lock(mutex_);
    std::chrono::milliseconds wait = retry_;
    for (;;) {
        // Wakes for new counts or a stop. A stop with counts still pending goes round once more
        // and tries them.
        wake_.wait(lock, [this] { return stopping_ || pendingCount_ > 0; });
        if (pendingCount_ == 0) {
            break; // stopping with nothing left
        }
        // Everything waiting is one batch: under load the counts of many requests share a transaction.
        StatisticsSink::Batch batch;
        batch.swap(pending_);
        inFlight_ = pendingCount_;
        pendingCount_ = 0;
        // Released during Add, so Count() keeps accepting counts while the store works.
        lock.unlock();
        QString error;
        const bool ok = sink_->Add(batch, &error);
        lock.lock();
        if (ok) {
            figures_.written += inFlight_;
            inFlight_ = 0;
            // A success resets the backoff to retry_.
            wait = retry_;
            if (away_) {
                away_ = false;
                warn_(
                    "tembrisk-server: statistics: the store is back; the counts kept meanwhile are written");
                ReportDrops(true);
            }
            continue;
        }
        ++figures_.storeErrors;
        // The failed batch goes back into pending_, merged with anything counted meanwhile, so the
        // next try carries both.
        Merge(pending_, batch);
        pendingCount_ += inFlight_;
        inFlight_ = 0;
        if (!away_) {
            away_ = true;
            warn_("tembrisk-server: statistics: cannot write the counts: " + Text(error) +
                  "; keeping up to " + std::to_string(capacity_) + " in memory until the store is back");
        }
        ReportDrops(false);
        if (stopping_) {
            ReportDrops(true);
            warn_("tembrisk-server: statistics: " + std::to_string(pendingCount_) +
                  " counts could not be written before stopping: " + Text(error));
            break;
        }
        // A stop cuts the wait short for one last try.
        wake_.wait_for(lock, wait, [this] { return stopping_; });
        wait = std::min<std::chrono::milliseconds>(wait * 2, kLongestRetry);
    }
    // Drops not yet told are reported at the end, regardless of the interval.
    ReportDrops(true);
}
