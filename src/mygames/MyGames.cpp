/*
 * Keeps the player's recently played and favourite game IDs in memory and mirrors them into an
 * SQLite file in the given folder. The first public call runs load(), which opens and checks the
 * file and reads both lists. A damaged file is renamed aside and replaced by a new one. A file
 * that cannot be used leaves db_ null, so the lists live only in memory. Each change rewrites both
 * tables in one transaction through write(), which recovers from damage the same way.
 */
#include "mygames/MyGames.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

// How long a file that another program holds locked is waited for before the lists stay in memory.
constexpr int kBusyWaitMs = 1000;

// seq orders each list: a higher seq comes first when read back.
const char* const kSchema =
    "create table if not exists recent (ID integer primary key, seq integer not null);"
    "create table if not exists favourites (ID integer primary key, seq integer not null);";

// One line, whatever SQLite's own message holds.
void say(const QString& line) {
    std::fprintf(stderr, "tembrisk: %s\n", line.simplified().toLocal8Bit().constData());
}

bool isDamage(int code) {
    // Extended codes carry the primary code in the low byte, so SQLITE_CORRUPT_VTAB counts as
    // SQLITE_CORRUPT, for example.
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

bool isBusy(int code) {
    code &= 0xff;
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// Reads the IDs `sql` selects; false with the connection's error when the read fails.
bool readIds(sqlite3* db, const char* sql, std::vector<qint32>& out) {
    out.clear();
    sqlite3_stmt* stmt = nullptr;
    int step = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
    if (step == SQLITE_OK) {
        while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
            // Column 0 is read as a 64-bit value and narrowed to qint32.
            out.push_back(qint32(sqlite3_column_int64(stmt, 0)));
        }
    }
    sqlite3_finalize(stmt);
    // Only a full run to SQLITE_DONE counts; a failed prepare or step leaves some other code.
    return step == SQLITE_DONE;
}

// Replaces the rows of `table` with `ids`, the first with the highest seq.
bool writeIds(sqlite3* db, const char* table, const std::vector<qint32>& ids) {
    const QByteArray clear = QByteArrayLiteral("delete from ") + table;
    if (sqlite3_exec(db, clear.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    const QByteArray insert = QByteArrayLiteral("insert into ") + table + " (ID, seq) values (?1, ?2)";
    sqlite3_stmt* stmt = nullptr;
    bool ok = sqlite3_prepare_v2(db, insert.constData(), -1, &stmt, nullptr) == SQLITE_OK;
    for (size_t i = 0; ok && i < ids.size(); ++i) {
        sqlite3_bind_int64(stmt, 1, ids[i]);
        // Seq counts down from the list's size: IDs {7, 3, 5} get seqs 3, 2 and 1, so reading by
        // seq desc returns 7, 3, 5.
        sqlite3_bind_int64(stmt, 2, sqlite3_int64(ids.size() - i));
        ok = sqlite3_step(stmt) == SQLITE_DONE;
        sqlite3_reset(stmt);
    }
    sqlite3_finalize(stmt);
    return ok;
}

} // namespace

MyGames::MyGames(QString folder) : folder_(std::move(folder)) {
    path_ = QDir(folder_).filePath(kFileName);
}

MyGames::~MyGames() {
    close();
}

void MyGames::close() {
    sqlite3_close_v2(db_);
    db_ = nullptr;
}

MyGames::Opened MyGames::openFile() {
    close();
    sqlite3* db = nullptr;
    const auto failed = [&](Opened how) {
        // Keeps the first recorded problem, such as the quick_check text. If opening left no
        // connection, it reports out of memory.
        if (problem_.isEmpty()) {
            problemCode_ = db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
            problem_ = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
        }
        // An open or check that failed with a corrupt or not-a-database code is treated as damage,
        // so the file is moved aside instead of only being bypassed.
        if (how == Opened::Unavailable && isDamage(problemCode_)) {
            how = Opened::Damaged;
        }
        sqlite3_close_v2(db);
        return how;
    };
    problem_.clear();
    problemCode_ = 0;
    if (sqlite3_open_v2(QFile::encodeName(path_).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        return failed(Opened::Unavailable);
    }
    // Another program (or a second box on the same folder) may hold the file for a moment.
    sqlite3_busy_timeout(db, kBusyWaitMs);
    QByteArray check;
    const auto keep = [](void* out, int, char** values, char**) {
        *static_cast<QByteArray*>(out) += values[0] ? values[0] : "";
        return 0;
    };
    // quick_check returns one row per problem found. The rows are joined in check, and a sound
    // file yields exactly "ok".
    if (sqlite3_exec(db, "pragma quick_check", keep, &check, nullptr) != SQLITE_OK) {
        return failed(Opened::Unavailable);
    }
    if (check != "ok") {
        problem_ = QString::fromUtf8(check);
        return failed(Opened::Damaged);
    }
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return failed(Opened::Unavailable);
    }
    // Tables of the same names but another shape are not the lists: as good as damage.
    for (const char* probe :
         {"select ID, seq from recent limit 0", "select ID, seq from favourites limit 0"}) {
        sqlite3_stmt* stmt = nullptr;
        const int prepared = sqlite3_prepare_v2(db, probe, -1, &stmt, nullptr);
        sqlite3_finalize(stmt);
        if (prepared != SQLITE_OK) {
            // A busy or locked file may only be in use right now, so it is not treated as damage.
            return failed(isBusy(sqlite3_extended_errcode(db)) ? Opened::Unavailable : Opened::Damaged);
        }
    }
    db_ = db;
    return Opened::Ok;
}

static_assert(MyGames::kRecentLimit == 32, "the limit is written into readLists");

bool MyGames::readLists() {
    if (readIds(db_, "select ID from recent order by seq desc limit 32", recent_) &&
        readIds(db_, "select ID from favourites order by seq desc", favourites_)) {
        return true;
    }
    // On a failed read both lists are emptied, so the failure never leaves half of them loaded.
    problemCode_ = sqlite3_extended_errcode(db_);
    problem_ = QString::fromUtf8(sqlite3_errmsg(db_));
    recent_.clear();
    favourites_.clear();
    return false;
}

bool MyGames::writeLists() {
    // begin immediate takes the write lock before the delete, waiting up to kBusyWaitMs, so the
    // two tables change together or not at all.
    bool ok = sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK &&
              writeIds(db_, "recent", recent_) && writeIds(db_, "favourites", favourites_) &&
              sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
    if (!ok) {
        problemCode_ = sqlite3_extended_errcode(db_);
        problem_ = QString::fromUtf8(sqlite3_errmsg(db_));
        // The rollback undoes a half-finished rewrite.
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
    }
    return ok;
}

void MyGames::moveAside(const QString& reason) {
    close();
    // The timestamp gives a name such as "...damaged-20240105-093000". An earlier file of that
    // name, from the same second, is removed first.
    const QString aside = path_ + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::remove(aside);
    const bool moved = QFile::rename(path_, aside);
    const QString journal = path_ + QStringLiteral("-journal");
    // The journal moves with the file so it is not applied to the new file created under the old
    // name.
    if (moved && QFileInfo::exists(journal)) {
        QFile::remove(aside + QStringLiteral("-journal"));
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    }
    if (moved) {
        say(QStringLiteral("%1 is damaged (%2); moved it to %3 and started a new one")
                .arg(path_, reason, aside));
    } else {
        keepInMemory(QStringLiteral("damaged (%1) and cannot be moved aside").arg(reason));
    }
}

void MyGames::keepInMemory(const QString& reason) {
    close();
    // A busy or locked code replaces the given reason, because the file was not shown to be at
    // fault.
    const QString why = isBusy(problemCode_) ? QStringLiteral("in use by another program") : reason;
    say(QStringLiteral("cannot keep %1 (%2); recently played and favourites last only until the box closes")
            .arg(path_, why));
}

void MyGames::load() {
    if (loaded_) {
        return;
    }
    // Set before anything else, so a failed load is not tried again on later calls.
    loaded_ = true;
    Opened opened = openFile();
    if (opened == Opened::Ok && !readLists()) {
        opened = isDamage(problemCode_) ? Opened::Damaged : Opened::Unavailable;
    }
    if (opened == Opened::Unavailable) {
        keepInMemory(problem_);
        return;
    }
    if (opened == Opened::Damaged) {
        moveAside(problem_);
        // The file is still there only when moveAside could not rename it; moveAside has already
        // switched to memory then.
        if (QFileInfo::exists(path_)) {
            return; // could not be moved: kept in memory
        }
        // Creates a new empty file; the lists stay empty, because a damaged read cleared them or
        // they were never filled.
        if (openFile() != Opened::Ok) {
            keepInMemory(problem_);
        }
    }
}

void MyGames::write() {
    // With no open file the lists stay in memory only, and nothing is written.
    if (!db_ || writeLists()) {
        return;
    }
    if (!isDamage(problemCode_)) {
        keepInMemory(problem_);
        return;
    }
    // What is held here goes into a fresh file: the change is not lost with the damaged one.
    moveAside(problem_);
    if (QFileInfo::exists(path_) || openFile() != Opened::Ok || !writeLists()) {
        keepInMemory(problem_);
    }
}

void MyGames::recordPlayed(qint32 id) {
    load();
    // Moves an ID already in the list to the front: recent {4, 9, 2} followed by playing 9 gives
    // {9, 4, 2}.
    recent_.erase(std::remove(recent_.begin(), recent_.end(), id), recent_.end());
    recent_.insert(recent_.begin(), id);
    // Beyond kRecentLimit entries, the oldest ones are dropped.
    if (recent_.size() > size_t(kRecentLimit)) {
        recent_.resize(size_t(kRecentLimit));
    }
    write();
}

void MyGames::clearRecent() {
    load();
    recent_.clear();
    write();
}

std::vector<qint32> MyGames::recent() {
    load();
    return recent_;
}

void MyGames::setFavourite(qint32 id, bool favourite) {
    load();
    const auto at = std::find(favourites_.begin(), favourites_.end(), id);
    if (favourite == (at != favourites_.end())) {
        return; // marking twice keeps its place
    }
    if (favourite) {
        // A new favourite goes first, which matches the seq order that writeIds stores.
        favourites_.insert(favourites_.begin(), id);
    } else {
        favourites_.erase(at);
    }
    write();
}

bool MyGames::isFavourite(qint32 id) {
    load();
    return std::find(favourites_.begin(), favourites_.end(), id) != favourites_.end();
}

std::vector<qint32> MyGames::favourites() {
    load();
    return favourites_;
}

// Only trims the lists in memory; the file is updated at the next write.
void MyGames::forgetMissing(const std::function<bool(qint32)>& exists) {
    load();
    const auto missing = [&exists](qint32 id) { return !exists(id); };
    recent_.erase(std::remove_if(recent_.begin(), recent_.end(), missing), recent_.end());
    favourites_.erase(std::remove_if(favourites_.begin(), favourites_.end(), missing), favourites_.end());
}
