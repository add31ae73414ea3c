#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <vector>

class CatalogDatabase;
struct sqlite3_stmt;

// A result set over the catalog with a client-side cursor: rows are read from the database as the
// cursor reaches them and kept, so recordCount() and moveFirst() work like a static cursor. A field
// holding NULL reads as an invalid QVariant, distinct from an empty text. Field names match without
// regard to case. open() on an open record set closes it first.
class RecordSet final {
public:
    RecordSet() = default;
    ~RecordSet();
    RecordSet(const RecordSet&) = delete;
    RecordSet& operator=(const RecordSet&) = delete;

    // False when the connection is closed or the SQL fails; lastError() tells why.
    bool open(const QString& sql, const CatalogDatabase& connection);
    void close();
    bool isOpen() const { return open_; }

    int recordCount();
    void moveFirst();
    void moveNext();
    bool eof();
    int fieldCount() const { return int(names_.size()); }
    QString fieldName(int position) const { return names_.value(position); }

    // Values of the current row; an invalid QVariant when there is no current row or no such field.
    QVariant field(int position);
    QVariant field(const QString& name);

    QString lastError() const { return error_; }
    // True when the rows stopped with a read error rather than at their end: what was read is only
    // part of the result. The connection is then marked damaged.
    bool failed() const { return !error_.isEmpty(); }

private:
    bool fetchOne();
    void fetchAll();

    sqlite3_stmt* stmt_ = nullptr;
    const CatalogDatabase* connection_ = nullptr;
    bool open_ = false;
    bool done_ = false;
    QStringList names_;
    std::vector<std::vector<QVariant>> rows_;
    size_t current_ = 0;
    QString error_;
};
