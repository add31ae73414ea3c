#include "catalog/CatalogExtras.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/GamePlayerOptions.h"

#include <sqlcipher/sqlite3.h>

#include <memory>

namespace {

using Statement = std::unique_ptr<sqlite3_stmt, decltype(&sqlite3_finalize)>;

// The one row of `sql` for `id`, stepped; null when the table is absent or holds no such row.
Statement RowFor(const CatalogDatabase& db, const char* sql, qint32 id) {
    sqlite3_stmt* raw = nullptr;
    if (!db.isOpen() || sqlite3_prepare_v2(db.handle(), sql, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return Statement(nullptr, &sqlite3_finalize);
    }
    Statement stmt(raw, &sqlite3_finalize);
    sqlite3_bind_int64(raw, 1, id);
    if (sqlite3_step(raw) != SQLITE_ROW) {
        return Statement(nullptr, &sqlite3_finalize);
    }
    return stmt;
}

QByteArray Text(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? QByteArray(text, sqlite3_column_bytes(stmt, column)) : QByteArray();
}

} // namespace

std::optional<GameFileCheck::Expected> CatalogExtras::file(const CatalogDatabase& db, qint32 id) {
    const Statement row = RowFor(db, CatalogSchema::kSelectGameFile, id);
    if (!row) {
        return std::nullopt;
    }
    GameFileCheck::Expected expected{sqlite3_column_int64(row.get(), 0),
                                     QString::fromLatin1(Text(row.get(), 1))};
    // A record that cannot be a file's is no record: better play unchecked than never.
    if (expected.size < 0 || !GameFileCheck::isSha256Text(expected.sha256)) {
        return std::nullopt;
    }
    return expected;
}

std::vector<GameExtraFile> CatalogExtras::extraFiles(const CatalogDatabase& db, qint32 id) {
    std::vector<GameExtraFile> files;
    sqlite3_stmt* raw = nullptr;
    if (!db.isOpen() ||
        sqlite3_prepare_v2(db.handle(), CatalogSchema::kSelectGameExtraFiles, -1, &raw, nullptr) != SQLITE_OK) {
        sqlite3_finalize(raw);
        return files;
    }
    const Statement stmt(raw, &sqlite3_finalize);
    sqlite3_bind_int64(raw, 1, id);
    while (sqlite3_step(raw) == SQLITE_ROW) {
        GameExtraFile file{QString::fromUtf8(Text(raw, 0)),
                           GameFileCheck::Expected{sqlite3_column_int64(raw, 1), QString::fromLatin1(Text(raw, 2))}};
        // A catalog made by hand could name a path anywhere: such a row is never fetched or written.
        if (GameFileCheck::extraPathRefusal(file.path) || file.expected->size < 0 ||
            !GameFileCheck::isSha256Text(file.expected->sha256)) {
            continue;
        }
        files.push_back(std::move(file));
    }
    return files;
}

QJsonObject CatalogExtras::player(const CatalogDatabase& db, qint32 id) {
    const Statement row = RowFor(db, CatalogSchema::kSelectGamePlayer, id);
    return row ? GamePlayerOptions::fromText(Text(row.get(), 0)) : QJsonObject();
}
