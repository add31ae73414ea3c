#pragma once

#include "StatisticsSink.h"

#include <QString>

#include <mutex>
#include <utility>
#include <vector>

struct sqlite3;

// The server's own page counts: one row per distinct statistics query with its count and the times
// it was first and last seen (UTC). A plain SQLite file in the data folder; safe to call from the
// server's worker threads. Anyone can send any query, so the file's growth is bounded: a query longer
// than kMaxKeyLength characters is counted under kTooLongKey, and once a UTC day has brought
// dailyNewKeys new queries, further new ones that day are counted under kOverDailyLimitKey.
class StatisticsStore final : public StatisticsSink {
  public:
    StatisticsStore() = default;
    ~StatisticsStore() override;
    StatisticsStore(const StatisticsStore&) = delete;
    StatisticsStore& operator=(const StatisticsStore&) = delete;

    static QString FileIn(const QString& dataDir);

    // Creates the file and its tables when needed. `readOnly` opens an existing file only.
    bool open(const QString& file, bool readOnly, QString* error);
    bool Count(const QString& query, QString* error);
    void setDailyNewKeys(int limit) { dailyNewKeys_ = limit; }
    // Highest count first, then by query.
    std::vector<std::pair<QString, qint64>> Counts(QString* error) const;
    // Every row as stored, with its times: what a move to another store carries over.
    Batch Rows(QString* error) const;

    bool Add(const Batch& batch, QString* error) override;
    StatisticsSink::Counts AllCounts(QString* error) override { return Counts(error); }

  private:
    // The key `query` is counted under; with mutex_ held.
    QString KeyFor(const QString& query, const QByteArray& today);
    bool CheckSchema(bool readOnly, QString* error);

    sqlite3* db_ = nullptr;
    int dailyNewKeys_ = kDailyNewKeys;
    mutable std::mutex mutex_;
};
