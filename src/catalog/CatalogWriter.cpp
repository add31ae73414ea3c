#include "catalog/CatalogWriter.h"

#include "catalog/CatalogRevision.h"
#include "catalog/CatalogSchema.h"
#include "catalog/GamePlayerOptions.h"

#include <QFile>
#include <QFileInfo>

#include <sqlcipher/sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace CatalogWriter {
namespace {

const char* const kSchema =
    "create table GameTable (ID integer primary key, 名称 text, 游戏标签 text, 分类 text not null, 软件大小 "
    "text,"
    " 游戏介绍 text, 操作说明 text, 软件简介 text, 备注 text, 游戏地址 text, 游戏图片 text);"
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

// The numbers a tag list of the box matches in a game's tags: the box's filter is LIKE '%/N/%', so
// a tag is a whole number written without leading zeros between two slashes.
std::vector<qint64> tagsOf(const std::optional<QString>& text) {
    std::vector<qint64> tags;
    if (!text) {
        return tags;
    }
    const QStringView all(*text);
    qsizetype from = all.indexOf(QLatin1Char('/'));
    while (from >= 0) {
        const qsizetype to = all.indexOf(QLatin1Char('/'), from + 1);
        if (to < 0) {
            break;
        }
        const QStringView part = all.mid(from + 1, to - from - 1);
        bool number = false;
        const qint64 id = part.toLongLong(&number);
        if (number && part.size() <= 9 && id >= 0 && QString::number(id) == part) {
            tags.push_back(id);
        }
        from = to;
    }
    std::sort(tags.begin(), tags.end());
    tags.erase(std::unique(tags.begin(), tags.end()), tags.end());
    return tags;
}

// The category number a category list of the box finds a game under (分类="N"), if any.
std::optional<qint64> categoryOf(const QString& text) {
    bool number = false;
    const qint64 id = text.toLongLong(&number);
    if (number && text.size() <= 9 && id >= 0 && QString::number(id) == text) {
        return id;
    }
    return std::nullopt;
}

// The box's game lists, whose SQL never changes: a category list compares 分类 with a text, a tag
// list matches 游戏标签 with LIKE '%/N/%', and the list of all games asks for an ID range.
// GameTable is keyed by ID (ID ranges and single games read the table itself). Its pages are 1 KB
// (the catalog format's), where a rowid table keeps rows of up to about 900 bytes on their leaf
// page; keyed otherwise (WITHOUT ROWID) every row over about 200 bytes would take a page of its
// own. GameTable_narrow (分类, ID) holds a category's games in ID order on a few small pages: a
// page of a category starts where it says and reads its 32 rows by ID, and an older catalog's
// count reads it alone. A tag's games are listed in GameTag, which the box reads for a page of a
// tag, and every list's size in GameCount, so no page counts. Both come from the games in memory:
// one index per tag would read the whole table once per tag.
bool Index(sqlite3* db, const CatalogContents& c) {
    std::vector<std::pair<qint64, qint64>> tagged; // (tag, game)
    std::map<qint64, qint64> categories;
    for (const CatalogGame& g : c.games) {
        for (const qint64 tag : tagsOf(g.tags)) {
            tagged.emplace_back(tag, g.id);
        }
        if (const std::optional<qint64> category = categoryOf(g.category)) {
            ++categories[*category];
        }
    }
    std::sort(tagged.begin(), tagged.end());
    if (sqlite3_exec(db, "create index GameTable_narrow on GameTable(分类);", nullptr, nullptr, nullptr) !=
            SQLITE_OK ||
        sqlite3_exec(db, CatalogSchema::kCreateGameTag, nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, CatalogSchema::kCreateGameCount, nullptr, nullptr, nullptr) != SQLITE_OK) {
        return false;
    }
    Statement tag(db, "insert into GameTag values (?,?)");
    Statement count(db, "insert into GameCount values (?,?,?)");
    if (!tag.Ok() || !count.Ok()) {
        return false;
    }
    std::map<qint64, qint64> tagCounts;
    for (const auto& [t, id] : tagged) {
        tag.Bind(1, t);
        tag.Bind(2, id);
        if (!tag.Run()) {
            return false;
        }
        ++tagCounts[t];
    }
    const auto counted = [&count](qint64 kind, qint64 id, qint64 games) {
        count.Bind(1, kind);
        count.Bind(2, id);
        count.Bind(3, games);
        return count.Run();
    };
    if (!counted(CatalogSchema::kCountAll, 0, qint64(c.games.size()))) {
        return false;
    }
    for (const auto& [kind, counts] : {std::pair{CatalogSchema::kCountCategory, &categories},
                                       std::pair{CatalogSchema::kCountTag, &tagCounts}}) {
        for (const auto& [id, games] : *counts) {
            if (!counted(kind, id, games)) {
                return false;
            }
        }
    }
    return true;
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
    const bool extras = std::any_of(c.games.begin(), c.games.end(),
                                    [](const CatalogGame& g) { return !g.extraFiles.empty(); });
    if (extras) {
        if (sqlite3_exec(db, CatalogSchema::kCreateGameExtraFile, nullptr, nullptr, nullptr) != SQLITE_OK) {
            return false;
        }
        Statement row(db, "insert into GameExtraFile values (?,?,?,?)");
        for (const CatalogGame& g : c.games) {
            for (const GameExtraFile& f : g.extraFiles) {
                if (!f.expected) {
                    continue;
                }
                row.Bind(1, g.id);
                row.Bind(2, f.path);
                row.Bind(3, f.expected->size);
                row.Bind(4, f.expected->sha256.toLower());
                if (!row.Ok() || !row.Run()) {
                    return false;
                }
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
    // In ID order, so every row is appended and the pages come out full.
    std::vector<const CatalogGame*> ordered;
    ordered.reserve(c.games.size());
    for (const CatalogGame& g : c.games) {
        ordered.push_back(&g);
    }
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const CatalogGame* a, const CatalogGame* b) { return a->id < b->id; });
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
    if (!c.search.empty()) {
        std::vector<SearchTable::IndexGame> named;
        named.reserve(c.games.size());
        for (const CatalogGame& g : c.games) {
            named.push_back({g.id, g.name});
        }
        if (!SearchTable::writeIndex(db, std::move(named), c.search)) {
            return false;
        }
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
    // The category index reads the whole table: with it in the cache it is decrypted once more at
    // most. SQLite takes the memory only as the file grows.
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
