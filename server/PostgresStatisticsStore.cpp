/*
 * Keeps page counts in a PostgreSQL table through libpq, with every statement sent by Run and its
 * values bound as text parameters. Open connects through Connected and, in one locked transaction,
 * creates the tables and reads the layout version. Add and Import each run a whole batch as one
 * transaction under the same advisory lock. Any failed step calls Drop, which closes the
 * connection and clears ready_, so the next call reconnects and checks the tables again. AllCounts
 * only connects and reads. Every method shares conn_, so calls must all come from one thread.
 */
#include "PostgresStatisticsStore.h"

#include <QByteArray>
#include <QDate>

#include <libpq-fe.h>

#include <map>
#include <memory>
#include <vector>

namespace {

// One lock number for every tembrisk-server: "Temb".
constexpr const char* kLockSql = "select pg_advisory_xact_lock(1415933282)";

// Lets Result own a PGresult, so PQclear runs when the pointer goes out of scope, including on
// every early return.
struct ResultFree {
    void operator()(PGresult* r) const { PQclear(r); }
};
using Result = std::unique_ptr<PGresult, ResultFree>;

// libpq's messages run over several lines; ours are one line each.
QString Trimmed(const char* message) {
    // simplified() joins the lines and trims the trailing line break, so a message with a DETAIL
    // line reads as one line of text.
    return QString::fromUtf8(message).simplified();
}

// Runs `sql` with its parameters bound as text values: nothing from a request is ever part of the SQL.
Result Run(PGconn* conn, const char* sql, const std::vector<QByteArray>& params, QString* error) {
    // The byte arrays in `params` outlive the call, so their constData pointers stay valid, and
    // each is NUL-terminated as libpq expects of text values.
    std::vector<const char*> values;
    values.reserve(params.size());
    for (const QByteArray& p : params) {
        values.push_back(p.constData());
    }
    // Null types let the server infer each parameter's type from the SQL, hence casts such as
    // $2::bigint. Null lengths and formats mean text, and the final 0 asks for text results. A
    // null result means libpq could not build one, so the reason is then read from the connection.
    Result r(PQexecParams(conn, sql, int(values.size()), nullptr, values.data(), nullptr, nullptr, 0));
    const ExecStatusType status = r ? PQresultStatus(r.get()) : PGRES_FATAL_ERROR;
    // Anything but a finished command or a row set is a failure: the error is set and a null
    // Result returned, which callers chain with && so the first failure stops the rest.
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        *error = Trimmed(r ? PQresultErrorMessage(r.get()) : PQerrorMessage(conn));
        return nullptr;
    }
    return r;
}

// Reads the first column of the first row as a number, e.g. "42" gives 42. A null Result or no
// rows gives -1, which callers treat as failure because counts are never negative.
qint64 Number(const Result& r) {
    return r && PQntuples(r.get()) > 0 ? QByteArray(PQgetvalue(r.get(), 0, 0)).toLongLong() : -1;
}

// Written in UTC so the timestamptz cast does not depend on the session's time zone.
QByteArray Iso(const QDateTime& time) {
    return time.toUTC().toString(Qt::ISODate).toUtf8();
}

// Merges into an existing row: the counts add up and the time span widens. E.g. a stored count of
// 5 plus an incoming 3 leaves 8, keeping the earlier first_seen and the later last_seen.
const char* const kUpsert =
    "insert into page_counts values ($1, $2::bigint, $3::timestamptz, $4::timestamptz) on conflict (query) "
    "do "
    "update set count = page_counts.count + excluded.count, first_seen = least(page_counts.first_seen, "
    "excluded.first_seen), last_seen = greatest(page_counts.last_seen, excluded.last_seen)";

// Installed as the notice processor so notices are dropped instead of printed.
void IgnoreNotice(void*, const char*) {}

} // namespace

PostgresStatisticsStore::PostgresStatisticsStore(QString address) : address_(std::move(address)) {}

PostgresStatisticsStore::~PostgresStatisticsStore() {
    Drop();
}

bool PostgresStatisticsStore::IsAddress(const QString& text) {
    return text.startsWith(QLatin1String("postgresql://")) || text.startsWith(QLatin1String("postgres://"));
}

bool PostgresStatisticsStore::Check(const QString& address, QString* error) {
    if (!IsAddress(address)) {
        *error = QStringLiteral("the statistics address must start with postgresql://");
        return false;
    }
    char* message = nullptr;
    // Parsing needs no server: it only tells whether libpq understands the text, not whether a
    // database answers there.
    PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), &message);
    if (!options) {
        *error = QStringLiteral("cannot read the statistics address: %1")
                     .arg(message ? Trimmed(message) : QStringLiteral("out of memory"));
        PQfreemem(message);
        return false;
    }
    PQconninfoFree(options);
    return true;
}

QString PostgresStatisticsStore::Describe(const QString& address) {
    PQconninfoOption* options = PQconninfoParse(address.toUtf8().constData(), nullptr);
    if (!options) {
        return QStringLiteral("postgresql://(unreadable address)");
    }
    std::map<QString, QString> parts;
    for (const PQconninfoOption* o = options; o->keyword; ++o) {
        if (o->val) {
            parts[QString::fromUtf8(o->keyword)] = QString::fromUtf8(o->val);
        }
    }
    PQconninfoFree(options);
    QString text = QStringLiteral("postgresql://");
    // operator[] yields an empty string for a keyword libpq left unset, so a missing user or port
    // just drops its part.
    if (!parts[QStringLiteral("user")].isEmpty()) {
        text += parts[QStringLiteral("user")] + QLatin1Char('@');
    }
    text += parts[QStringLiteral("host")];
    if (!parts[QStringLiteral("port")].isEmpty()) {
        text += QLatin1Char(':') + parts[QStringLiteral("port")];
    }
    return text + QLatin1Char('/') + parts[QStringLiteral("dbname")];
}

// Clearing ready_ makes the next Open check the tables again on a new connection.
void PostgresStatisticsStore::Drop() {
    PQfinish(conn_);
    conn_ = nullptr;
    ready_ = false;
}

bool PostgresStatisticsStore::Connected(QString* error) {
    // A connection that libpq still reports as good is reused; a broken one is closed and
    // replaced.
    if (conn_ && PQstatus(conn_) == CONNECTION_OK) {
        return true;
    }
    Drop();
    const QByteArray uri = address_.toUtf8();
    // Values of the address itself come later and win over these defaults.
    const char* const keywords[] = {"connect_timeout", "fallback_application_name", "dbname", nullptr};
    const char* const values[] = {"5", "tembrisk-server", uri.constData(), nullptr};
    conn_ = PQconnectdbParams(keywords, values, 1);
    if (!conn_ || PQstatus(conn_) != CONNECTION_OK) {
        *error = conn_ ? Trimmed(PQerrorMessage(conn_)) : QStringLiteral("out of memory");
        Drop();
        return false;
    }
    // "already exists, skipping" notices of the table set-up are not for the operator.
    PQsetNoticeProcessor(conn_, IgnoreNotice, nullptr);
    return true;
}

bool PostgresStatisticsStore::Open(QString* error) {
    // After a successful Open the tables are known to exist, so only the connection's health is
    // checked.
    if (ready_ && PQstatus(conn_) == CONNECTION_OK) {
        return true;
    }
    if (!Connected(error)) {
        return false;
    }
    // Servers that start together must not create the tables at the same time.
    const bool ok =
        Run(conn_, "begin", {}, error) && Run(conn_, kLockSql, {}, error) &&
        Run(conn_,
            "create table if not exists page_counts (query text primary key, count bigint not null, "
            "first_seen "
            "timestamptz not null, last_seen timestamptz not null)",
            {}, error) &&
        Run(conn_, "create index if not exists page_counts_first_seen on page_counts (first_seen)", {},
            error) &&
        Run(conn_, "create table if not exists schema_version (version integer not null)", {}, error) &&
        Run(conn_,
            "insert into schema_version select $1::integer where not exists (select 1 from schema_version)",
            {QByteArray::number(kSchemaVersion)}, error);
    // The version row is inserted only while the table is empty, so it keeps the layout of the
    // first server that created it. The version is -1 when any step above failed.
    const qint64 version = ok ? Number(Run(conn_, "select max(version) from schema_version", {}, error)) : -1;
    // Reset on every Open, so a later Open against an older or unreachable database clears it
    // again.
    newerLayout_ = version > kSchemaVersion;
    if (newerLayout_) {
        *error = QStringLiteral("the statistics were written by a newer tembrisk-server (layout %1, this one "
                                "knows %2)")
                     .arg(version)
                     .arg(kSchemaVersion);
    }
    // A failed step (version -1) and a newer layout both end here without ready_, so the next call
    // starts again from the connection.
    if (version < 0 || version > kSchemaVersion || !Run(conn_, "commit", {}, error)) {
        Drop(); // also ends the transaction
        return false;
    }
    ready_ = true;
    return true;
}

bool PostgresStatisticsStore::Add(const Batch& batch, QString* error) {
    // The lock lasts until commit or Drop, so this batch's check of the day's new keys cannot
    // interleave with the inserts of another server.
    if (!Open(error) || !Run(conn_, "begin", {}, error) || !Run(conn_, kLockSql, {}, error)) {
        Drop();
        return false;
    }
    // Per batch, the number of keys first seen since midnight UTC of each day. It is read from the
    // table once per day and then counted up locally as this batch adds keys.
    std::map<QDate, qint64> newOnDay;
    bool ok = true;
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
        const Tally& tally = it->second;
        const QDate day = tally.firstSeen.toUTC().date();
        QString key = CappedKey(it->first);
        // At most two passes. The first tests the key itself; if it is new and the day is full,
        // the key becomes kOverDailyLimitKey. The second pass only looks that key up, and since
        // the day is still full, the overflow key is kept either way. E.g. with a limit of 2 and
        // two new keys already that day, a third new key is counted under kOverDailyLimitKey.
        for (int attempt = 0; ok && attempt < 2; ++attempt) {
            const qint64 known = Number(
                Run(conn_, "select count(*) from page_counts where query = $1", {key.toUtf8()}, error));
            ok = known >= 0;
            // A key already in the table costs nothing against the day's limit.
            if (!ok || known > 0) {
                break;
            }
            if (!newOnDay.count(day)) {
                newOnDay[day] = Number(Run(conn_, "select count(*) from page_counts where first_seen >= $1",
                                           {Iso(QDateTime(day, QTime(0, 0), Qt::UTC))}, error));
                ok = newOnDay[day] >= 0;
            }
            if (ok && newOnDay[day] < dailyNewKeys_) {
                ++newOnDay[day];
                break;
            }
            key = QString::fromLatin1(kOverDailyLimitKey);
        }
        ok = ok &&
             Run(conn_, kUpsert,
                 {key.toUtf8(), QByteArray::number(tally.count), Iso(tally.firstSeen), Iso(tally.lastSeen)},
                 error);
    }
    // One failed statement loses the whole batch: Drop rolls it back by closing the connection,
    // and the error goes to the caller.
    if (!ok || !Run(conn_, "commit", {}, error)) {
        Drop();
        return false;
    }
    return true;
}

// Unlike Add, keys are written exactly as given, with no capping and no daily limit.
bool PostgresStatisticsStore::Import(const Batch& rows, bool addToExisting, QString* error) {
    if (!Open(error) || !Run(conn_, "begin", {}, error) || !Run(conn_, kLockSql, {}, error)) {
        Drop();
        return false;
    }
    bool ok = true;
    if (!addToExisting) {
        // A failed count gives -1, which also stops the import, with the error set by Run.
        const qint64 held = Number(Run(conn_, "select count(*) from page_counts", {}, error));
        ok = held == 0;
        if (held > 0) {
            *error = QStringLiteral("the database already holds the counts of %1 names; --add adds to them")
                         .arg(held);
        }
    }
    for (auto it = rows.begin(); ok && it != rows.end(); ++it) {
        ok = bool(Run(conn_, kUpsert,
                      {it->first.toUtf8(), QByteArray::number(it->second.count), Iso(it->second.firstSeen),
                       Iso(it->second.lastSeen)},
                      error));
    }
    if (!ok || !Run(conn_, "commit", {}, error)) {
        Drop();
        return false;
    }
    return true;
}

// Uses Connected rather than Open, so reading never creates tables. A missing table makes the
// query fail, and the list comes back empty with the error set.
StatisticsSink::Counts PostgresStatisticsStore::AllCounts(QString* error) {
    Counts rows;
    if (!Connected(error)) {
        return rows;
    }
    // Byte order of the UTF-8 text, as the SQLite file sorts, whatever the database's collation.
    const Result r = Run(
        conn_, "select query, count from page_counts order by count desc, query collate \"C\"", {}, error);
    if (!r) {
        return rows;
    }
    for (int i = 0; i < PQntuples(r.get()); ++i) {
        // PQgetlength gives the exact byte length of the text value.
        rows.emplace_back(QString::fromUtf8(PQgetvalue(r.get(), i, 0), PQgetlength(r.get(), i, 0)),
                          QByteArray(PQgetvalue(r.get(), i, 1)).toLongLong());
    }
    return rows;
}
