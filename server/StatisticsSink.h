#pragma once

#include <QDateTime>
#include <QString>

#include <map>
#include <utility>
#include <vector>

// Where the page counts are kept: the embedded SQLite file or a PostgreSQL database shared by
// several servers. A writer adds counts a batch at a time, each batch in one transaction, so a batch
// is either stored whole or not at all and can be tried again.
class StatisticsSink {
  public:
    static constexpr int kMaxKeyLength = 256;
    static constexpr int kDailyNewKeys = 5000;
    static constexpr const char* kTooLongKey = "(too long)";
    static constexpr const char* kOverDailyLimitKey = "(over the day's limit of new names)";
    // The layout of the tables; a store refuses one written by a newer server.
    static constexpr int kSchemaVersion = 1;

    struct Tally {
        qint64 count = 0;
        QDateTime firstSeen; // UTC
        QDateTime lastSeen;
    };
    using Batch = std::map<QString, Tally>;
    using Counts = std::vector<std::pair<QString, qint64>>;

    virtual ~StatisticsSink() = default;

    // Adds `batch`; a key longer than kMaxKeyLength counts under kTooLongKey, and a key not yet
    // stored once its first day has brought the day's limit of new keys counts under
    // kOverDailyLimitKey.
    virtual bool Add(const Batch& batch, QString* error) = 0;
    // Highest count first, then by key.
    virtual Counts AllCounts(QString* error) = 0;

    // The key a query is counted under before the store is asked; the day's limit needs the store.
    static QString CappedKey(const QString& query) {
        return query.toUcs4().size() > kMaxKeyLength ? QString::fromLatin1(kTooLongKey) : query;
    }
};
