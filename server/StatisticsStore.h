#pragma once

#include <QString>

#include <mutex>
#include <utility>
#include <vector>

struct sqlite3;

// The server's own page counts: one row per distinct statistics query with its count and the times
// it was first and last seen (UTC). A plain SQLite file in the data folder; safe to call from the
// server's worker threads.
class StatisticsStore final {
  public:
    StatisticsStore() = default;
    ~StatisticsStore();
    StatisticsStore(const StatisticsStore&) = delete;
    StatisticsStore& operator=(const StatisticsStore&) = delete;

    static QString FileIn(const QString& dataDir);

    // Creates the file and its table when needed. `readOnly` opens an existing file only.
    bool open(const QString& file, bool readOnly, QString* error);
    bool Count(const QString& query, QString* error);
    // Highest count first, then by query.
    std::vector<std::pair<QString, qint64>> Counts(QString* error) const;

  private:
    sqlite3* db_ = nullptr;
    mutable std::mutex mutex_;
};
