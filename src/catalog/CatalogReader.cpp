/*
 * Reads a catalog file back into CatalogContents through a CatalogDatabase opened for this call
 * alone and RecordSet cursors over it. read() walks every GameTable row into a CatalogGame and
 * pulls that game's GameFile, GamePlayer and GameExtraFile rows by ID through CatalogExtras. It
 * then sorts the games by ID and reads GameList and GameLabel through ReadEntries. Any failure
 * gives nullopt and, when `error` is given, a message. A cursor that stops part-way counts as a
 * failure, so a list cut short is never returned as if it were whole.
 */
#include "catalog/CatalogReader.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogExtras.h"
#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"

#include <QVariant>

#include <algorithm>

namespace CatalogReader {
namespace {

// An invalid variant or an SQL NULL becomes nullopt, so a column with no value stays apart from
// one holding empty text.
std::optional<QString> OptionalText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    return v.toString();
}

// Rows are appended to `out` by position (ID, name, picture). On failure `out` may already hold
// the rows read before it, but read() then drops the whole result.
bool ReadEntries(const QString& sql, const CatalogDatabase& db, std::vector<CatalogEntry>& out,
                 QString* error) {
    RecordSet rs;
    if (!rs.open(sql, db)) {
        if (error) {
            *error = rs.lastError();
        }
        return false;
    }
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        out.push_back({qint32(rs.field(CatalogSchema::kListId).toLongLong()),
                       rs.field(CatalogSchema::kListName).toString(),
                       rs.field(CatalogSchema::kListPicture).toString()});
    }
    // eof() also turns true when a step fails, so the loop's end alone does not prove that every
    // row was read; failed() tells the two apart.
    if (rs.failed()) {
        if (error) {
            *error = QStringLiteral("the catalog is damaged: ") + rs.lastError();
        }
        return false;
    }
    return true;
}

} // namespace

std::optional<CatalogContents> read(const QString& path, const QByteArray& password, QString* error) {
    CatalogDatabase db;
    if (!db.open(path, password)) {
        if (error) {
            *error = db.lastError();
        }
        return std::nullopt;
    }
    CatalogContents c;
    RecordSet games;
    // A failure here may be a prepare error or a first step that already broke the file; only in
    // the second case has the database been marked damaged.
    if (!games.open(CatalogSchema::selectAllGames(), db)) {
        if (error) {
            // A file that breaks at the first game is damaged as much as one that breaks later.
            *error =
                (db.isDamaged() ? QStringLiteral("the catalog is damaged: ") : QString()) + games.lastError();
        }
        return std::nullopt;
    }
    for (games.moveFirst(); !games.eof(); games.moveNext()) {
        CatalogGame g;
        g.id = qint32(games.field(CatalogSchema::kGameId).toLongLong());
        g.name = games.field(CatalogSchema::kGameName).toString();
        g.category = games.field(CatalogSchema::kGameCategoryColumn).toString();
        g.tags = OptionalText(games.field(CatalogSchema::kGameTagsColumn));
        g.sizeText = OptionalText(games.field(CatalogSchema::kGameSizeColumn));
        g.description = OptionalText(games.field(CatalogSchema::kGameDescriptionColumn));
        g.introduction = OptionalText(games.field(CatalogSchema::kGameIntroduction));
        g.instructions = OptionalText(games.field(CatalogSchema::kGameInstructions));
        g.gameAddress = OptionalText(games.field(CatalogSchema::kGameAddress));
        g.pictureAddress = games.field(CatalogSchema::kGamePicture).toString();
        // Three more lookups per game on the same connection while the games cursor is still open.
        // A missing table or row gives nullopt, an empty object or an empty list, not an error.
        g.file = CatalogExtras::file(db, g.id);
        g.player = CatalogExtras::player(db, g.id);
        g.extraFiles = CatalogExtras::extraFiles(db, g.id);
        c.games.push_back(std::move(g));
    }
    if (games.failed()) {
        if (error) {
            *error = QStringLiteral("the catalog is damaged after %1 games: ").arg(c.games.size()) +
                     games.lastError();
        }
        return std::nullopt;
    }
    // The table's own order need not be ID order (a catalog keeps its games by category).
    std::stable_sort(c.games.begin(), c.games.end(),
                     [](const CatalogGame& a, const CatalogGame& b) { return a.id < b.id; });
    // The || stops at the first table that fails, so `error` holds that table's message. Tags are
    // read with their own query text rather than a CatalogSchema one.
    if (!ReadEntries(CatalogSchema::selectCategories(), db, c.categories, error) ||
        !ReadEntries(QStringLiteral("select * from GameLabel"), db, c.tags, error)) {
        return std::nullopt;
    }
    return c;
}

} // namespace CatalogReader
