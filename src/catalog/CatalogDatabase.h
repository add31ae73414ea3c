#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <future>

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
    // open() on a thread of its own: deriving the key from the password is slow (tens of
    // milliseconds), and the first window does not need the catalog. Every other call waits for it to
    // end; a failure is said on stderr then.
    void openInBackground(const QString& file, const QByteArray& password);
    // As above, with the file named on that thread by `choose`, which may take its time too.
    void openInBackground(std::function<QString()> choose, const QByteArray& password);
    // As above, but the thread starts only at startOpening() or at the first call that needs the
    // connection, whichever comes first: the key derivation keeps a core busy for a while, and the
    // window's first frame should not share the processor with it.
    void openLater(std::function<QString()> choose, const QByteArray& password);
    // `opened` runs once the open has ended: on the catalog's thread, or at once on the caller's when
    // there is nothing left to wait for.
    void startOpening(std::function<void()> opened = {});
    void close();
    // A connection whose file failed part-way through a read counts as closed from then on, so no view
    // ever shows a list that was cut short as if it were whole.
    bool isOpen() const {
        settle();
        return db_ != nullptr && !damaged_;
    }
    sqlite3* handle() const {
        settle();
        return db_;
    }
    QString lastError() const {
        settle();
        return error_;
    }

    // Whether the catalog carries its lists' counts and tags' games (GameCount, GameTag): older
    // catalogs are paged with counts and filters over GameTable.
    bool hasListTables() const {
        settle();
        return listTables_;
    }

    // Called by a record set whose rows stopped with a read error. Says so once on stderr.
    void markDamaged(const QString& reason) const;
    bool isDamaged() const { return damaged_; }

private:
    struct Opened {
        sqlite3* db = nullptr;
        QString error;
        QString file;
        bool listTables = false;
    };
    static Opened openFile(const QString& file, const QByteArray& password);
    // Takes over what a background open brought, once.
    void settle() const;
    void launchPending() const;

    // A job of openLater() not yet started.
    mutable std::function<Opened()> pending_;
    mutable std::future<Opened> opening_;
    mutable QString openingFile_;
    mutable sqlite3* db_ = nullptr;
    mutable QString error_;
    mutable bool listTables_ = false;
    // Statements still open on the connection stay valid; only new reads are refused.
    mutable bool damaged_ = false;
};
