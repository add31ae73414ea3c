/*
 * Opens an encrypted catalog read-only, either on the calling thread or on a worker, and checks
 * that it holds the game tables before keeping the handle. A background open leaves its result in
 * opening_ until settle() collects it into db_, error_ and listTables_. close() settles first, so
 * a handle still being opened is collected and closed rather than left behind.
 */
#include "catalog/CatalogDatabase.h"

#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <cstdio>
#include <utility>

CatalogDatabase::~CatalogDatabase() {
    close();
}

void CatalogDatabase::close() {
    // Waits for any background open, including one only queued by openLater, which is launched and
    // finished here.
    settle();
    damaged_ = false;
    listTables_ = false;
    if (db_ != nullptr) {
        sqlite3_close_v2(db_);
        db_ = nullptr;
    }
}

bool CatalogDatabase::open(const QString& file, const QByteArray& password) {
    close();
    Opened opened = openFile(file, password);
    db_ = opened.db;
    error_ = opened.error;
    listTables_ = opened.listTables;
    return db_ != nullptr;
}

void CatalogDatabase::openInBackground(const QString& file, const QByteArray& password) {
    close();
    openingFile_ = file;
    // The file is known now; openLater instead learns it from the result.
    opening_ = std::async(std::launch::async, [file, password] { return openFile(file, password); });
}

void CatalogDatabase::openInBackground(std::function<QString()> choose, const QByteArray& password) {
    openLater(std::move(choose), password);
    startOpening();
}

void CatalogDatabase::openLater(std::function<QString()> choose, const QByteArray& password) {
    close();
    openingFile_.clear();
    pending_ = [choose = std::move(choose), password] {
        const QString file = choose();
        Opened opened = openFile(file, password);
        opened.file = file;
        return opened;
    };
}

void CatalogDatabase::startOpening(std::function<void()> opened) {
    if (!pending_) {
        // With nothing queued, the callback runs at once on the calling thread; otherwise it runs
        // on the worker after the open finishes, before settle collects the result.
        if (opened) {
            opened();
        }
        return;
    }
    if (opened) {
        pending_ = [job = std::move(pending_), opened = std::move(opened)] {
            Opened result = job();
            opened();
            return result;
        };
    }
    launchPending();
}

void CatalogDatabase::launchPending() const {
    if (pending_) {
        // std::exchange empties pending_, so each queued job is launched at most once.
        opening_ = std::async(std::launch::async, std::exchange(pending_, nullptr));
    }
}

void CatalogDatabase::settle() const {
    launchPending();
    // After get() the future is no longer valid, so a second settle returns here.
    if (!opening_.valid()) {
        return;
    }
    Opened opened = opening_.get();
    db_ = opened.db;
    error_ = opened.error;
    // Only openLater's job fills in the file; a direct background open keeps openingFile_ as it
    // was set.
    if (!opened.file.isEmpty()) {
        openingFile_ = opened.file;
    }
    listTables_ = opened.listTables;
    if (db_ == nullptr) {
        std::fprintf(stderr, "tembrisk: catalog %s is closed: %s\n", openingFile_.toLocal8Bit().constData(),
                     error_.toLocal8Bit().constData());
    }
}

CatalogDatabase::Opened CatalogDatabase::openFile(const QString& file, const QByteArray& password) {
    Opened result;
    if (!QFileInfo(file).isFile()) {
        result.error = QStringLiteral("the file does not exist");
        return result;
    }
    sqlite3* db = nullptr;
    const QByteArray path = file.toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) != SQLITE_OK) {
        // sqlite3_open_v2 can hand back a handle even on failure, so it is closed here; a null
        // handle means allocation failed.
        result.error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        sqlite3_close_v2(db);
        return result;
    }
    sqlite3_key(db, password.constData(), static_cast<int>(password.size()));
    // The category filter compares with a number in double quotes: it must stay a text literal.
#ifdef SQLITE_DBCONFIG_DQS_DML
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 1, nullptr);
#endif

    sqlite3_stmt* stmt = nullptr;
    // Counts the three game tables and the two list tables by lowercased name. With all five
    // present the row is (5, 2), giving tables = 3 and listTables true; with only GameCount
    // besides the three it is (4, 1), giving 3 and false.
    const char* check = "select count(*), coalesce(sum(lower(name) in ('gamecount','gametag')), 0)"
                        " from sqlite_master where type='table' and lower(name) in "
                        "('gametable','gamelist','gamelabel','gamecount','gametag')";
    int rc = sqlite3_prepare_v2(db, check, -1, &stmt, nullptr);
    int tables = -1;
    if (rc == SQLITE_OK && sqlite3_step(stmt) == SQLITE_ROW) {
        const int listTables = sqlite3_column_int(stmt, 1);
        result.listTables = listTables == 2;
        tables = sqlite3_column_int(stmt, 0) - listTables;
    }
    sqlite3_finalize(stmt);
    // tables stays -1 when sqlite_master cannot be read, the case the message puts down to a wrong
    // password or a file that is not a catalog.
    if (tables < 0) {
        result.error = QStringLiteral("wrong password or not a catalog file (%1)").arg(QString::fromUtf8(sqlite3_errmsg(db)));
        sqlite3_close_v2(db);
        return result;
    }
    if (tables != 3) {
        result.error = QStringLiteral("the tables GameTable, GameList and GameLabel are not all there");
        sqlite3_close_v2(db);
        return result;
    }
    // The catalog is read-only and every page leaving the cache is decrypted again: let large
    // catalogs stay cached (up to 32 MiB; small ones never grow that far).
    sqlite3_exec(db, "PRAGMA cache_size = -32768", nullptr, nullptr, nullptr);
    result.db = db;
    return result;
}

void CatalogDatabase::markDamaged(const QString& reason) const {
    // Only the first damage is reported; close() clears the flag.
    if (damaged_) {
        return;
    }
    damaged_ = true;
    std::fprintf(stderr, "tembrisk: the catalog cannot be read (%s); no games are shown\n",
                 reason.toLocal8Bit().constData());
}
