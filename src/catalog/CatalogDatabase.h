#pragma once

#include <QByteArray>
#include <QString>

struct sqlite3;

// The one connection to the catalog file: an SQLCipher database keyed with the catalog password,
// opened read-only for the whole run. Open() checks the key and the three tables the program reads,
// so an open connection always answers the program's queries. The password is never logged.
class CatalogDatabase final {
public:
    CatalogDatabase() = default;
    ~CatalogDatabase();
    CatalogDatabase(const CatalogDatabase&) = delete;
    CatalogDatabase& operator=(const CatalogDatabase&) = delete;

    // On failure the connection stays closed and LastError() says why, in words for the log.
    bool Open(const QString& file, const QByteArray& password);
    void Close();
    bool IsOpen() const { return db_ != nullptr; }
    sqlite3* Handle() const { return db_; }
    QString LastError() const { return error_; }

private:
    sqlite3* db_ = nullptr;
    QString error_;
};
