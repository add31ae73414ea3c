/*
 * Keeps a catalog's revision number in the CatalogInfo table on a raw SQLite connection. write()
 * creates the table and its one row in a single sqlite3_exec. read() first asks sqlite_master
 * whether the table exists, then reads the Revision row. A missing table, a missing row or a value
 * that is not a positive number reads as 0, and any SQLite failure as -1.
 */
#include "catalog/CatalogRevision.h"

#include <sqlcipher/sqlite3.h>

namespace CatalogRevision {

bool write(sqlite3* db, qint64 revision, QString* error) {
    // `error` is written without a null check, so every caller must pass one.
    if (revision < 1) {
        *error = QStringLiteral("a catalog revision is a whole number from 1");
        return false;
    }
    // The number goes into the SQL as digits from QByteArray::number. The create fails when
    // CatalogInfo already exists, so a file can take its revision only once.
    const QByteArray sql = "create table CatalogInfo (Key text primary key, Value text not null);"
                           "insert into CatalogInfo values ('Revision', '" +
                           QByteArray::number(revision) + "');";
    if (sqlite3_exec(db, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        *error = QString::fromUtf8(sqlite3_errmsg(db));
        return false;
    }
    return true;
}

qint64 read(sqlite3* db) {
    if (db == nullptr) {
        return -1;
    }
    sqlite3_stmt* stmt = nullptr;
    // Asking the schema first tells "no table" (an older catalog) from a file that cannot be read.
    if (sqlite3_prepare_v2(db, "select count(*) from sqlite_master where type='table' and name='CatalogInfo'",
                           -1, &stmt, nullptr) != SQLITE_OK ||
        sqlite3_step(stmt) != SQLITE_ROW) {
        sqlite3_finalize(stmt);
        return -1;
    }
    // A count of exactly 1 means the table exists; 0 is an older catalog without revisions.
    const bool hasTable = sqlite3_column_int(stmt, 0) == 1;
    sqlite3_finalize(stmt);
    if (!hasTable) {
        return 0;
    }
    qint64 revision = 0;
    if (sqlite3_prepare_v2(db, "select Value from CatalogInfo where Key='Revision'", -1, &stmt, nullptr) !=
        SQLITE_OK) {
        sqlite3_finalize(stmt);
        return -1;
    }
    const int rc = sqlite3_step(stmt);
    if (rc == SQLITE_ROW) {
        bool ok = false;
        const qint64 value =
            QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0))).trimmed().toLongLong(&ok);
        // Surrounding spaces are trimmed first: ' 42 ' gives 42, while 'x', '0' or '-3' give 0. A
        // NULL value reads as empty text, fails to parse and also gives 0.
        revision = ok && value > 0 ? value : 0;
    } else if (rc != SQLITE_DONE) {
        revision = -1;
    }
    sqlite3_finalize(stmt);
    return revision;
}

} // namespace CatalogRevision
