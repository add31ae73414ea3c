#pragma once

#include "StatisticsSink.h"

#include <QString>

typedef struct pg_conn PGconn;

// The page counts in a PostgreSQL database, so that any number of servers count into one place.
// The same table as the SQLite file (times as timestamptz), plus its layout version. The day's limit
// of new keys holds across servers: each batch takes one advisory lock for its transaction. Not
// thread-safe: one writer thread owns an instance; it connects on first use and again after a failure.
class PostgresStatisticsStore final : public StatisticsSink {
  public:
    explicit PostgresStatisticsStore(QString address);
    ~PostgresStatisticsStore() override;
    PostgresStatisticsStore(const PostgresStatisticsStore&) = delete;
    PostgresStatisticsStore& operator=(const PostgresStatisticsStore&) = delete;

    static bool IsAddress(const QString& text);
    // Whether libpq can read `address`; false with the reason.
    static bool Check(const QString& address, QString* error);
    // The address without its password, for logs and messages.
    static QString Describe(const QString& address);

    // Connects and creates the tables when needed.
    bool Open(QString* error);
    // The last Open() found tables of a newer server: retrying will not help.
    bool NewerLayout() const { return newerLayout_; }
    bool Add(const Batch& batch, QString* error) override;
    Counts AllCounts(QString* error) override;
    // Copies the rows of another store as they are (keys already capped). Refuses a database that
    // already holds counts unless `addToExisting`; all rows or none.
    bool Import(const Batch& rows, bool addToExisting, QString* error);
    void setDailyNewKeys(int limit) { dailyNewKeys_ = limit; }

  private:
    bool Connected(QString* error);
    void Drop();

    const QString address_;
    PGconn* conn_ = nullptr;
    bool ready_ = false; // connected and the tables checked
    bool newerLayout_ = false;
    int dailyNewKeys_ = kDailyNewKeys;
};
