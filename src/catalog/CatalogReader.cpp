#include "catalog/CatalogReader.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"

#include <QVariant>

namespace CatalogReader {
namespace {

std::optional<QString> OptionalText(const QVariant& v) {
    if (!v.isValid() || v.isNull()) {
        return std::nullopt;
    }
    return v.toString();
}

bool ReadEntries(const QString& sql, const CatalogDatabase& db, std::vector<CatalogEntry>& out,
                 QString* error) {
    RecordSet rs;
    if (!rs.Open(sql, db)) {
        if (error) {
            *error = rs.LastError();
        }
        return false;
    }
    for (rs.MoveFirst(); !rs.Eof(); rs.MoveNext()) {
        out.push_back({qint32(rs.Field(CatalogSchema::kListId).toLongLong()),
                       rs.Field(CatalogSchema::kListName).toString(),
                       rs.Field(CatalogSchema::kListPicture).toString()});
    }
    return true;
}

} // namespace

std::optional<CatalogContents> Read(const QString& path, const QByteArray& password, QString* error) {
    CatalogDatabase db;
    if (!db.Open(path, password)) {
        if (error) {
            *error = db.LastError();
        }
        return std::nullopt;
    }
    CatalogContents c;
    RecordSet games;
    if (!games.Open(CatalogSchema::SelectAllGames(), db)) {
        if (error) {
            *error = games.LastError();
        }
        return std::nullopt;
    }
    for (games.MoveFirst(); !games.Eof(); games.MoveNext()) {
        CatalogGame g;
        g.id = qint32(games.Field(CatalogSchema::kGameId).toLongLong());
        g.name = games.Field(CatalogSchema::kGameName).toString();
        g.category = games.Field(CatalogSchema::kGameCategoryColumn).toString();
        g.tags = OptionalText(games.Field(CatalogSchema::kGameTagsColumn));
        g.sizeText = OptionalText(games.Field(CatalogSchema::kGameSizeColumn));
        g.description = OptionalText(games.Field(CatalogSchema::kGameDescriptionColumn));
        g.introduction = OptionalText(games.Field(CatalogSchema::kGameIntroduction));
        g.instructions = OptionalText(games.Field(CatalogSchema::kGameInstructions));
        g.gameAddress = OptionalText(games.Field(CatalogSchema::kGameAddress));
        g.pictureAddress = games.Field(CatalogSchema::kGamePicture).toString();
        c.games.push_back(std::move(g));
    }
    if (!ReadEntries(CatalogSchema::SelectCategories(), db, c.categories, error) ||
        !ReadEntries(QStringLiteral("select * from GameLabel"), db, c.tags, error)) {
        return std::nullopt;
    }
    return c;
}

} // namespace CatalogReader
