#include "StatisticsStore.h"

#include <QDateTime>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

namespace {

QString lastError(sqlite3* db) {
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

bool Exec(sqlite3* db, const char* sql, QString* error) {
    if (sqlite3_exec(db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = lastError(db);
        return false;
    }
    return true;
}

// The first column of the one row `sql` gives with ?1 bound to `value`; -1 on an error.
qint64 Single(sqlite3* db, const char* sql, const QByteArray& value) {
    sqlite3_stmt* stmt = nullptr;
    qint64 result = -1;
    if (sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr) == SQLITE_OK) {
        sqlite3_bind_text(stmt, 1, value.constData(), int(value.size()), SQLITE_TRANSIENT);
        const int rc = sqlite3_step(stmt);
        result = rc == SQLITE_ROW ? sqlite3_column_int64(stmt, 0) : rc == SQLITE_DONE ? 0 : -1;
    }
    sqlite3_finalize(stmt);
    return result;
}

} // namespace

StatisticsStore::~StatisticsStore() {
    sqlite3_close_v2(db_);
}

QString StatisticsStore::FileIn(const QString& dataDir) {
    return dataDir + QStringLiteral("/statistics.sqlite");
}

bool StatisticsStore::open(const QString& file, bool readOnly, QString* error) {
    if (readOnly && !QFileInfo(file).isFile()) {
        *error = QStringLiteral("%1 does not exist yet").arg(file);
        return false;
    }
    const int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
    if (sqlite3_open_v2(file.toUtf8().constData(), &db_, flags | SQLITE_OPEN_FULLMUTEX, nullptr) !=
        SQLITE_OK) {
        *error = lastError(db_);
        sqlite3_close_v2(db_);
        db_ = nullptr;
        return false;
    }
    sqlite3_busy_timeout(db_, 3000);
    if (readOnly) {
        return true;
    }
    return Exec(db_,
                "create table if not exists page_counts (query text primary key, count integer not null,"
                " first_seen text not null, last_seen text not null)",
                error) &&
           Exec(db_, "create index if not exists page_counts_first_seen on page_counts (first_seen)", error);
}

QString StatisticsStore::KeyFor(const QString& query, const QByteArray& today) {
    if (query.toUcs4().size() > kMaxKeyLength) {
        return QString::fromLatin1(kTooLongKey);
    }
    if (Single(db_, "select count(*) from page_counts where query = ?1", query.toUtf8()) != 0) {
        return query;
    }
    // Times are ISO text, so the day's rows are those at or after its date.
    const qint64 newToday = Single(db_, "select count(*) from page_counts where first_seen >= ?1", today);
    return newToday >= 0 && newToday < dailyNewKeys_ ? query : QString::fromLatin1(kOverDailyLimitKey);
}

bool StatisticsStore::Count(const QString& query, QString* error) {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!db_) {
        *error = QStringLiteral("the statistics file is not open");
        return false;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const QByteArray nowText = now.toString(Qt::ISODate).toUtf8();
    if (!Exec(db_, "begin immediate", error)) {
        return false;
    }
    const QByteArray key = KeyFor(query, now.date().toString(Qt::ISODate).toUtf8()).toUtf8();
    // The query text is only ever bound as a value, never written into the SQL.
    bool ok = true;
    for (const char* sql : {"insert or ignore into page_counts values (?1, 0, ?2, ?2)",
                            "update page_counts set count = count + 1, last_seen = ?2 where query = ?1"}) {
        sqlite3_stmt* stmt = nullptr;
        ok = ok && sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr) == SQLITE_OK;
        if (ok) {
            sqlite3_bind_text(stmt, 1, key.constData(), int(key.size()), SQLITE_TRANSIENT);
            sqlite3_bind_text(stmt, 2, nowText.constData(), int(nowText.size()), SQLITE_TRANSIENT);
            ok = sqlite3_step(stmt) == SQLITE_DONE;
        }
        sqlite3_finalize(stmt);
    }
    if (!ok) {
        *error = lastError(db_);
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        return false;
    }
    return Exec(db_, "commit", error);
}

std::vector<std::pair<QString, qint64>> StatisticsStore::Counts(QString* error) const {
    std::lock_guard<std::mutex> lock(mutex_);
    std::vector<std::pair<QString, qint64>> rows;
    sqlite3_stmt* stmt = nullptr;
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
