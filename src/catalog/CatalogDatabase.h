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
    bool isOpen() const { return db_ != nullptr; }
    sqlite3* handle() const { return db_; }
    QString lastError() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};
