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

const char* const kSchema = "create table if not exists recent (ID integer primary key, seq integer not null);"
                            "create table if not exists favourites (ID integer primary key, seq integer not null);";

const char* const kRecordPlayed[] = {
    "insert or replace into recent (ID, seq) values (?1, (select coalesce(max(seq), 0) + 1 from recent))",
    "delete from recent where ID not in (select ID from recent order by seq desc limit 32)",
};
const char* const kAddFavourite[] = {
    "insert or ignore into favourites (ID, seq) values (?1, (select coalesce(max(seq), 0) + 1 from favourites))",
};
const char* const kRemoveFavourite[] = {"delete from favourites where ID = ?1"};

static_assert(MyGames::kRecentLimit == 32, "the limit is written into kRecordPlayed");

// One line, whatever SQLite's own message holds.
void say(const QString& line) {
    std::fprintf(stderr, "tembrisk: %s\n", line.simplified().toLocal8Bit().constData());
}

bool isDamage(int code) {
    code &= 0xff;
    return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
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

bool MyGames::openFile(const QString& path) {
    close();
    sqlite3* db = nullptr;
    QString problem;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                        nullptr) != SQLITE_OK) {
        problem = QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
    } else {
        sqlite3_busy_timeout(db, 1000);
        QByteArray check;
        const auto keep = [](void* out, int, char** values, char**) {
            *static_cast<QByteArray*>(out) += values[0] ? values[0] : "";
            return 0;
        };
        if (sqlite3_exec(db, "pragma quick_check", keep, &check, nullptr) != SQLITE_OK || check != "ok") {
            problem = check.isEmpty() ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::fromUtf8(check);
        } else if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK) {
            problem = QString::fromUtf8(sqlite3_errmsg(db));
        } else {
            // Tables of the same names but another shape are as good as damage.
            for (const char* probe : {"select ID, seq from recent limit 0", "select ID, seq from favourites limit 0"}) {
                sqlite3_stmt* stmt = nullptr;
                if (problem.isEmpty() && sqlite3_prepare_v2(db, probe, -1, &stmt, nullptr) != SQLITE_OK) {
                    problem = QString::fromUtf8(sqlite3_errmsg(db));
                }
                sqlite3_finalize(stmt);
            }
        }
    }
    if (!problem.isEmpty()) {
        sqlite3_close_v2(db);
        lastProblem_ = problem;
        return false;
    }
    db_ = db;
    return true;
}

void MyGames::moveAside(const QString& reason) {
    close();
    const QString aside =
        path_ + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QFile::remove(aside);
    const bool moved = QFile::rename(path_, aside);
    const QString journal = path_ + QStringLiteral("-journal");
    if (moved && QFileInfo::exists(journal)) {
        QFile::remove(aside + QStringLiteral("-journal"));
        QFile::rename(journal, aside + QStringLiteral("-journal"));
    }
    say(moved ? QStringLiteral("%1 is damaged (%2); moved it to %3 and started a new one").arg(path_, reason, aside)
              : QStringLiteral("%1 is damaged (%2) and cannot be moved aside").arg(path_, reason));
}

bool MyGames::ready() {
    if (db_) {
        return true;
    }
    if (tried_) {
        return false;
    }
    tried_ = true;
    if (openFile(path_)) {
        return true;
    }
    if (QFileInfo::exists(path_)) {
        moveAside(lastProblem_);
        if (openFile(path_)) {
            return true;
        }
    }
    say(QStringLiteral("cannot keep %1 (%2); recently played and favourites last only until the box closes")
            .arg(path_, lastProblem_));
    return openFile(QStringLiteral(":memory:"));
}

bool MyGames::change(const char* const* statements, int count, qint32 id) {
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready()) {
            return false;
        }
        bool ok = sqlite3_exec(db_, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
        for (int i = 0; ok && i < count; ++i) {
            sqlite3_stmt* stmt = nullptr;
            ok = sqlite3_prepare_v2(db_, statements[i], -1, &stmt, nullptr) == SQLITE_OK;
            if (ok && sqlite3_bind_parameter_count(stmt) > 0) {
                sqlite3_bind_int64(stmt, 1, id);
            }
            ok = ok && sqlite3_step(stmt) == SQLITE_DONE;
            sqlite3_finalize(stmt);
        }
        ok = ok && sqlite3_exec(db_, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
        if (ok) {
            return true;
        }
        const int code = sqlite3_extended_errcode(db_);
        const QString problem = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_exec(db_, "rollback", nullptr, nullptr, nullptr);
        if (!isDamage(code) || attempt > 0) {
            say(QStringLiteral("cannot write %1: %2").arg(path_, problem));
            return false;
        }
        moveAside(problem);
        tried_ = false;
    }
    return false;
}

std::vector<qint32> MyGames::ids(const char* sql) {
    std::vector<qint32> result;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!ready()) {
            return result;
        }
        result.clear();
        sqlite3_stmt* stmt = nullptr;
        int step = sqlite3_prepare_v2(db_, sql, -1, &stmt, nullptr);
        if (step == SQLITE_OK) {
            while ((step = sqlite3_step(stmt)) == SQLITE_ROW) {
                result.push_back(qint32(sqlite3_column_int64(stmt, 0)));
            }
        }
        sqlite3_finalize(stmt);
        if (step == SQLITE_DONE) {
            return result;
        }
        const int code = sqlite3_extended_errcode(db_);
        const QString problem = QString::fromUtf8(sqlite3_errmsg(db_));
        if (!isDamage(code) || attempt > 0) {
            say(QStringLiteral("cannot read %1: %2").arg(path_, problem));
            return {};
        }
        moveAside(problem);
        tried_ = false;
    }
    return {};
}

void MyGames::recordPlayed(qint32 id) {
    change(kRecordPlayed, 2, id);
}

std::vector<qint32> MyGames::recent() {
    return ids("select ID from recent order by seq desc limit 32");
}

void MyGames::setFavourite(qint32 id, bool favourite) {
    if (favourite) {
        change(kAddFavourite, 1, id);
    } else {
        change(kRemoveFavourite, 1, id);
    }
}

bool MyGames::isFavourite(qint32 id) {
    const std::vector<qint32> all = favourites();
    return std::find(all.begin(), all.end(), id) != all.end();
}

std::vector<qint32> MyGames::favourites() {
    return ids("select ID from favourites order by seq desc");
}
