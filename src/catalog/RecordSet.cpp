/*
 * Wraps one SQLite prepared statement as a cursor that steps lazily. open() prepares the SQL and
 * reads the first row, eof() and moveNext() fetch a row only when the cursor passes the last one
 * kept, and recordCount() reads the rest. Every fetched row is copied into rows_ as QVariants, so
 * moveFirst() needs no new query. A step that ends other than with SQLITE_DONE records the error
 * and marks the connection damaged, and the statement is finalized as soon as the rows end.
 */
#include "catalog/RecordSet.h"

#include "catalog/CatalogDatabase.h"

#include <sqlcipher/sqlite3.h>

RecordSet::~RecordSet() {
    close();
}

void RecordSet::close() {
    if (stmt_ != nullptr) {
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
    }
    open_ = false;
    done_ = false;
    connection_ = nullptr;
    names_.clear();
    rows_.clear();
    current_ = 0;
}

// Reading the first row here lets a statement that fails on its first step return false instead of
// looking like an empty result.
bool RecordSet::open(const QString& sql, const CatalogDatabase& connection) {
    close();
    error_.clear();
    if (!connection.isOpen()) {
        error_ = QStringLiteral("the catalog is not open");
        return false;
    }
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(connection.handle(), text.constData(), int(text.size()), &stmt_, nullptr) != SQLITE_OK ||
        stmt_ == nullptr) {
        error_ = QString::fromUtf8(sqlite3_errmsg(connection.handle()));
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return false;
    }
    const int columns = sqlite3_column_count(stmt_);
    for (int i = 0; i < columns; ++i) {
        names_.append(QString::fromUtf8(sqlite3_column_name(stmt_, i)));
    }
    open_ = true;
    connection_ = &connection;
    fetchOne();
    if (!error_.isEmpty()) {
        close();
        return false;
    }
    return true;
}

bool RecordSet::fetchOne() {
    // done_ stops stepping once the statement has been finalized at the end of its rows.
    if (done_ || stmt_ == nullptr) {
        return false;
    }
    const int rc = sqlite3_step(stmt_);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE) {
            error_ = QString::fromUtf8(sqlite3_errmsg(sqlite3_db_handle(stmt_)));
            if (connection_ != nullptr) {
                connection_->markDamaged(error_);
            }
        }
        done_ = true;
        sqlite3_finalize(stmt_);
        stmt_ = nullptr;
        return false;
    }
    std::vector<QVariant> row;
    row.reserve(names_.size());
    for (int i = 0; i < names_.size(); ++i) {
        switch (sqlite3_column_type(stmt_, i)) {
        case SQLITE_NULL: row.emplace_back(); break;
        case SQLITE_INTEGER: row.emplace_back(qlonglong(sqlite3_column_int64(stmt_, i))); break;
        case SQLITE_FLOAT: row.emplace_back(sqlite3_column_double(stmt_, i)); break;
        case SQLITE_BLOB:
            row.emplace_back(QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                                        sqlite3_column_bytes(stmt_, i)));
            break;
        // Covers SQLITE_TEXT. The byte count is passed, so the text is taken at its full stored
        // length.
        default:
            row.emplace_back(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                                               sqlite3_column_bytes(stmt_, i)));
            break;
        }
    }
    rows_.push_back(std::move(row));
    return true;
}

void RecordSet::fetchAll() {
    while (fetchOne()) {
    }
}

int RecordSet::recordCount() {
    fetchAll();
    return int(rows_.size());
}

void RecordSet::moveFirst() {
    current_ = 0;
}

void RecordSet::moveNext() {
    if (current_ < rows_.size()) {
        ++current_;
    }
    // Passing the last kept row fetches the next one, so a following eof() or field() sees it at
    // once.
    if (current_ >= rows_.size()) {
        fetchOne();
    }
}

bool RecordSet::eof() {
    if (current_ >= rows_.size()) {
        fetchOne();
    }
    return current_ >= rows_.size();
}

QVariant RecordSet::field(int position) {
    if (eof() || position < 0 || position >= int(rows_[current_].size())) {
        return {};
    }
    return rows_[current_][size_t(position)];
}

QVariant RecordSet::field(const QString& name) {
    for (int i = 0; i < names_.size(); ++i) {
        // Linear search in which the first case-insensitive match wins.
        if (names_[i].compare(name, Qt::CaseInsensitive) == 0) {
            return field(i);
        }
    }
    return {};
}
