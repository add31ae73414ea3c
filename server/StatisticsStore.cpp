/*
 * Keeps page counts in one SQLite table, page_counts, keyed by query text, with a schema_version
 * table checked on open. open() must succeed before Add(), Rows() or Counts() can do anything, and
 * each of them holds mutex_ throughout. Add() writes a batch in one immediate transaction. For
 * each key it first picks the stored key through KeyFor(), which caps long keys and the day's new
 * keys. It then inserts a zero row if none exists, and adds the count while widening last_seen.
 * Any failed step rolls back the whole batch.
 */
#include "StatisticsStore.h"

#include <QDateTime>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace {

QString lastError(sqlite3* db) {
    // A null handle means SQLite could not allocate a connection, so it is reported as out of
    // memory.
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

bool Exec(sqlite3* db, const char* sql, QString* error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = lastError(db);
        return false;
    }
    return true;
}

// The first column of the one row `sql` gives with ?1 (if it has one) bound to `value`; -1 on an error.
qint64 Single(sqlite3* db, const char* sql, const QByteArray& value) {
    sqlite3_stmt* stmt = nullptr;
    qint64 result = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        // A failed bind on a statement without ?1 is ignored, so the same helper serves queries
        // that take no parameter.
        sqlite3_bind_text(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        // No row (SQLITE_DONE) gives 0. A failed prepare or step gives -1, which callers must tell
        // apart from a real count.
        result = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : rc == SQLITE_DONE ? 0 : -1;
    }
    sqlite3_finalize(stmt);
    return result;
}

} // namespace

// Closing a null handle, from a failed or missing open, does nothing.
StatisticsStore::~StatisticsStore() {
    sqlite3_close_v2(db_);
}

QString StatisticsStore::FileIn(const QString& dataDir) {
    return dataDir + QStringLiteral("/statistics.sqlite");
}

bool StatisticsStore::open(const QString& file, bool readOnly, QString* error) {
    // A read-only open never creates the file, so a missing file gets its own message before
    // SQLite is asked.
    if (readOnly && !QFileInfo(file).isFile()) {
        *error = QStringLiteral("%1 does not exist yet").arg(file);
        return false;
    }
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    // On failure SQLite may still return a handle; it is closed and cleared so later calls and the
    // destructor see no connection.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        *error = lastError(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    // Waits up to 3 seconds for another connection's lock before a statement fails as busy.
    sqlite3_busy_timeout(db_, 3000);
    if (!readOnly &&
        !(Exec(db_,
               "create table if not exists page_counts (query text primary key, count integer not null,"
               " first_seen text not null, last_seen text not null)",
               error) &&
          Exec(db_, "create index if not exists page_counts_first_seen on page_counts (first_seen)", error) &&
          Exec(db_, "create table if not exists schema_version (version integer not null)", error))) {
        return false;
    }
    return CheckSchema(readOnly, error);
}

bool StatisticsStore::CheckSchema(bool readOnly, QString* error) {
    // Files from before the version table have the first layout.
    const bool hasTable = Single(db_, "select count(*) from sqlite_master where type = 'table' and name = ?1",
                                 "schema_version") > 0;
    // A present but empty table yields 0, as in a file just created above, and a writable open
    // stamps it with the current version. A read-only open leaves such a file at 0 and accepts it.
    qint64 version =
        hasTable ? Single(db_, "select coalesce(max(version), 0) from schema_version", {}) : kSchemaVersion;
    if (version == 0 && !readOnly) {
        const QByteArray insert =
            "insert into schema_version values (" + QByteArray::number(kSchemaVersion) + ")";
        if (!Exec(db_, insert.constData(), error)) {
            return false;
        }
        version = kSchemaVersion;
    }
    // Only a newer layout is refused; older or equal layouts are accepted as they are.
    if (version > kSchemaVersion) {
        *error = QStringLiteral("the statistics were written by a newer tembrisk-server (layout %1, this one "
                                "knows %2)")
                     .arg(version)
                     .arg(kSchemaVersion);
        return false;
    }
    return true;
}

QString StatisticsStore::KeyFor(const QString& query, const QByteArray& today) {
    const QString capped = CappedKey(query);
    // An over-long query already maps to kTooLongKey and skips the daily check.
    if (capped != query) {
        return capped;
    }
    // A query already stored keeps its own key, whatever the day's count of new keys.
    if (Single(db_, "select count(*) from page_counts where query = ?1", query.toUtf8()) != 0) {
        return query;
    }
    // Times are ISO text, so the day's rows are those at or after its date.
    const qint64 newToday = Single(db_, "select count(*) from page_counts where first_seen >= ?1", today);
    // A failed count (-1) falls to kOverDailyLimitKey. Rows inserted earlier in the same
    // transaction count too. With a limit of 2 and one new key already that day, the batch's first
    // new key is stored and its second goes under kOverDailyLimitKey.
    return newToday >= 0 && newToday < dailyNewKeys_ ? query : QString::fromLatin1(kOverDailyLimitKey);
}

bool StatisticsStore::Count(const QString& query, QString* error) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return Add({{query, Tally{1, now, now}}}, error);
}

bool StatisticsStore::Add(const Batch& batch, QString* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        *error = QStringLiteral("the statistics file is not open");
        return false;
    }
    // Takes the write lock at once, so no other writer runs between the batch's key checks and its
    // writes.
    if (!Exec(db_, "begin immediate", error)) {
        return false;
    }
    bool ok = true;
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
        const Tally& tally = it->second;
        const QByteArray key =
            KeyFor(it->first, tally.firstSeen.date().toString(Qt::ISODate).toUtf8()).toUtf8();
        const QByteArray first = tally.firstSeen.toString(Qt::ISODate).toUtf8();
        const QByteArray last = tally.lastSeen.toString(Qt::ISODate).toUtf8();
        // The query text is only ever bound as a value, never written into the SQL.
        for (const char* sql :
             {"insert or ignore into page_counts values (?1, 0, ?2, ?2)",
              "update page_counts set count = count + ?4, last_seen = max(last_seen, ?3) where query = ?1"}) {
            sqlite3_stmt* stmt = nullptr;
            // Once a step fails, ok stays false, no further statement is prepared, and the outer
            // loop ends.
            ok = ok && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK;
            if (ok) {
                sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
                sqlite3_bind_text(stmt, 2, first.constData(), int(first.size()), SQLITE_TRANSIENT);
                // Only the update takes ?3 and ?4. The insert makes a row with count 0 and both
                // times set to the first sighting, then the update adds the tally, so new and
                // existing keys go through the same two steps.
                if (sqlite3_bind_parameter_count(stmt) > 2) {
                    sqlite3_bind_text(stmt, 3, last.constData(), int(last.size()), SQLITE_TRANSIENT);
                    sqlite3_bind_int64(stmt, 4, tally.count);
                }
                ok = sqlite3_step(stmt) == SQLITE_DONE;
            }
            sqlite3_finalize(stmt);
        }
    }
    if (!ok) {
        *error = lastError(db_);
        // The error is read before the rollback so it names the failing step. The rollback's own
        // result is not checked.
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        return false;
    }
    // A failed commit returns false like any other failure, so the whole batch can be tried again.
    return Exec(db_, "commit", error);
}

StatisticsSink::Batch StatisticsStore::Rows(QString* error) const {
    std::lock_guard<std::mutex> lock(mutex_);
    Batch rows;
    sqlite3_stmt* stmt = nullptr;
    if (!db_ || sqlite3_prepare_v2(db_, "select query, count, first_seen, last_seen from page_counts", -1,
                                   &stmt, nullptr) != SQLITE_OK) {
        *error = db_ ? lastError(db_) : QStringLiteral("the statistics file is not open");
        return rows;
    }
    const auto text = [stmt](int column) {
        return QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, column)),
                                 sqlite3_column_bytes(stmt, column));
    };
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        // query is the primary key, so each row gets its own entry. Times are parsed back from the
        // ISO text they were stored as.
        rows[text(0)] = Tally{sqlite3_column_int64(stmt, 1), QDateTime::fromString(text(2), Qt::ISODate),
                              QDateTime::fromString(text(3), Qt::ISODate)};
    }
    // Rows read before a failing step are still returned, with error set.
    if (rc != SQLITE_DONE) {
        *error = lastError(db_);
    }
    sqlite3_finalize(stmt);
    return rows;
}

std::vector<std::pair<QString, qint64>> StatisticsStore::Counts(QString* error) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<QString, qint64>> rows;
    sqlite3_stmt* stmt = nullptr;
    // Ties in count are ordered by query text, so the order is the same on every run.
    if (!db_ || sqlite3_prepare_v2(db_, "select query, count from page_counts order by count desc, query", -1,
                                   &stmt, nullptr) != SQLITE_OK) {
        *error = db_ ? lastError(db_) : QStringLiteral("the statistics file is not open");
        return rows;
    }
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
        rows.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)),
                                            sqlite3_column_bytes(stmt, 0)),
                          sqlite3_column_int64(stmt, 1));
    }
    if (rc != SQLITE_DONE) {
        *error = lastError(db_);
    }
    sqlite3_finalize(stmt);
    return rows;
}
