#include "catalog/CatalogWriter.h"

#include "catalog/CatalogRevision.h"
#include "catalog/CatalogSchema.h"
#include "catalog/GamePlayerOptions.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <set>

namespace CatalogWriter {
namespace {

const char* const kSchema =
    "create table GameTable (ID integer not null, 名称 text, 游戏标签 text, 分类 text not null, 软件大小 "
    "text,"
    " 游戏介绍 text, 操作说明 text, 软件简介 text, 备注 text, 游戏地址 text, 游戏图片 text,"
    " primary key (分类, ID)) without rowid;"
    "create table GameList (ID integer primary key, 名称 text, 图片 text);"
    "create table GameLabel (ID integer primary key, 名称 text, 图片 text);";

class Statement {
public:
    Statement(sqlite3* db, const char* sql) { sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr); }
    ~Statement() { sqlite3_finalize(stmt_); }
    bool Ok() const { return stmt_ != nullptr; }
    void Bind(int i, qint64 v) { sqlite3_bind_int64(stmt_, i, v); }
    void Bind(int i, const QString& v) {
        const QByteArray u = v.toUtf8();
        sqlite3_bind_text(stmt_, i, u.constData(), int(u.size()), SQLITE_TRANSIENT);
    }
    void Bind(int i, const std::optional<QString>& v) {
        if (v) {
            Bind(i, *v);
        } else {
            sqlite3_bind_null(stmt_, i);
        }
    }
    bool Run() {
        const bool ok = sqlite3_step(stmt_) == SQLITE_DONE;
        sqlite3_reset(stmt_);
        return ok;
    }

private:
    sqlite3_stmt* stmt_ = nullptr;
};

// The box's game lists, whose SQL never changes: a category list compares 分类 with a text, a tag
// list matches 游戏标签 with LIKE '%/N/%', which no ordinary index can serve, and the list of all
// games asks for an ID range.
// The table itself is kept in (分类, ID) order, so a category's games are one run of it: a late page
// steps over the earlier games on a few pages instead of one page per game, each decrypted again once
// it left the cache, and no second copy of the rows is needed for that. GameTable_id (ID, with the
// key) answers ID ranges and single games, and is the smallest index over every game, which a count
// of all games reads; GameTable_narrow (分类, with the key) lets a category's count read a few
// small pages instead of the category's rows. Each tag gets a partial index over the games carrying it, whose
// condition is the box's filter text itself, so SQLite reads just those games. Its first column, ID, keeps
// them in ID order; the tag column lets a count read the index alone.
bool Index(sqlite3* db, const CatalogContents& c) {
    std::set<qint64> tags;
    for (const CatalogEntry& t : c.tags) {
        tags.insert(t.id);
    }
    for (const CatalogGame& g : c.games) {
        for (const QString& part : g.tags.value_or(QString()).split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
            bool number = false;
            const qint64 id = part.toLongLong(&number);
            if (number && QString::number(id) == part) {
                tags.insert(id);
            }
        }
    }
    QString sql = QStringLiteral("create unique index GameTable_id on GameTable(ID);"
                                 "create index GameTable_narrow on GameTable(分类);");
    for (qint64 tag : tags) {
        sql += QStringLiteral("create index \"GameTable_tag_%1\" on GameTable(ID, 游戏标签) where %2;")
                   .arg(tag)
                   .arg(CatalogSchema::tagFilter(tag));
    }
    return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

// Tables beside the box's, keyed by game ID; a catalog whose games have no such data has none.
bool FillExtras(sqlite3* db, const CatalogContents& c) {
    const bool files =
        std::any_of(c.games.begin(), c.games.end(), [](const CatalogGame& g) { return g.file.has_value(); });
    const bool players =
        std::any_of(c.games.begin(), c.games.end(), [](const CatalogGame& g) { return !g.player.isEmpty(); });
    if (files) {
        if (sqlite3_exec(db, CatalogSchema::kCreateGameFile, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false;
        }
        Statement row(db, "insert into GameFile values (?,?,?)");
        for (const CatalogGame& g : c.games) {
            if (!g.file) {
                continue;
            }
            row.Bind(1, g.id);
            row.Bind(2, g.file->size);
            row.Bind(3, g.file->sha256.toLower());
            if (!row.Ok() || !row.Run()) {
                return false;
            }
        }
    }
    if (players) {
        if (sqlite3_exec(db, CatalogSchema::kCreateGamePlayer, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false;
        }
        Statement row(db, "insert into GamePlayer values (?,?)");
        for (const CatalogGame& g : c.games) {
            if (g.player.isEmpty()) {
                continue;
            }
            row.Bind(1, g.id);
            row.Bind(2, QString::fromUtf8(GamePlayerOptions::toText(g.player)));
            if (!row.Ok() || !row.Run()) {
                return false;
            }
        }
    }
    return true;
}

bool Fill(sqlite3* db, const CatalogContents& c) {
    if (sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "begin", nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    Statement game(db, "insert into GameTable values (?,?,?,?,?,?,?,?,NULL,?,?)");
    Statement list(db, "insert into GameList values (?,?,?)");
    Statement label(db, "insert into GameLabel values (?,?,?)");
    if (!game.Ok() || !list.Ok() || !label.Ok()) {
        return false;
    }
    // In the table's own order, so every row is appended and the pages come out full.
    std::vector<const CatalogGame*> ordered;
    ordered.reserve(c.games.size());
    for (const CatalogGame& g : c.games) {
        ordered.push_back(&g);
    }
    std::stable_sort(ordered.begin(), ordered.end(), [](const CatalogGame* a, const CatalogGame* b) {
        const QByteArray ca = a->category.toUtf8();
        const QByteArray cb = b->category.toUtf8();
        return ca != cb ? ca < cb : a->id < b->id;
    });
    for (const CatalogGame* row : ordered) {
        const CatalogGame& g = *row;
        game.Bind(1, g.id);
        game.Bind(2, g.name);
        game.Bind(3, g.tags);
        game.Bind(4, g.category);
        game.Bind(5, g.sizeText);
        game.Bind(6, g.introduction);
        game.Bind(7, g.instructions);
        game.Bind(8, g.description);
        game.Bind(9, g.gameAddress);
        game.Bind(10, g.pictureAddress);
        if (!game.Run()) {
            return false;
        }
    }
    for (auto [stmt, entries] : {std::pair{&list, &c.categories}, std::pair{&label, &c.tags}}) {
        for (const CatalogEntry& e : *entries) {
            stmt->Bind(1, e.id);
            stmt->Bind(2, e.name);
            stmt->Bind(3, e.picture);
            if (!stmt->Run()) {
                return false;
            }
        }
    }
    if (!FillExtras(db, c)) {
        return false;
    }
    if (!c.search.empty() && !SearchTable::write(db, c.search)) {
        return false;
    }
    if (QString ignored; c.revision > 0 && !CatalogRevision::write(db, c.revision, &ignored)) {
        return false;
    }
    return Index(db, c) && sqlite3_exec(db, "commit", nullptr, nullptr, nullptr) == SQLITE_OK;
}

} // namespace

bool write(const QString& path, const QByteArray& password, const CatalogContents& contents, QString* error) {
    const QString temp = path + QStringLiteral(".part");
    QFile::remove(temp);
    sqlite3* db = nullptr;
    bool ok = sqlite3_open_v2(temp.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                              nullptr) == SQLITE_OK;
    ok = ok && sqlite3_key(db, password.constData(), int(password.size())) == SQLITE_OK;
    // Each tag's index reads the whole table once: with the table in the cache it is decrypted once,
    // not once per tag. SQLite takes the memory only as the file grows.
    ok = ok && sqlite3_exec(db, "PRAGMA cache_size=-1048576", nullptr, nullptr, nullptr) == SQLITE_OK;
    ok = ok && Fill(db, contents);
    if (!ok && error) {
        *error = QString::fromUtf8(db ? sqlite3_errmsg(db) : "cannot create the file");
    }
    sqlite3_close_v2(db);
    if (!ok) {
        QFile::remove(temp);
        return false;
    }
    QFile::remove(path);
    if (!QFile::rename(temp, path)) {
        if (error) {
            *error = QStringLiteral("cannot replace %1").arg(path);
        }
        QFile::remove(temp);
        return false;
    }
    return true;
}

} // namespace CatalogWriter
