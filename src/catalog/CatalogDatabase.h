#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// The one connection to the catalog file: an SQLCipher database keyed with the catalog password,
// opened read-only for the whole run. open() checks the key and the three tables the program reads,
// so an open connection always answers the program's queries. The password is never logged.
class CatalogDatabase final {
public:
    CatalogDatabase() = default;
    ~CatalogDatabase();
    CatalogDatabase(const CatalogDatabase&) = delete;
    CatalogDatabase& operator=(const CatalogDatabase&) = delete;

    // On failure the connection stays closed and lastError() says why, in words for the log.
    bool open(const QString& file, const QByteArray& password);
    void Close();
    // A connection whose file failed part-way through a read counts as closed from then on, so no view
    // ever shows a list that was cut short as if it were whole.
    bool isOpen() const { return db_ != nullptr && !damaged_; }
    sqlite3* handle() const { return db_; }
    QString lastError() const { return error_; }

    // Called by a record set whose rows stopped with a read error. Says so once on stderr.
    void markDamaged(const QString& reason) const;
    bool isDamaged() const { return damaged_; }

private:
    sqlite3* db_ = nullptr;
    QString error_;
    // Statements still open on the connection stay valid; only new reads are refused.
    mutable bool damaged_ = false;
};
