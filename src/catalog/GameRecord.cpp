#include "catalog/GameRecord.h"

#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"

namespace {

QString TextOr(const QVariant& value, const QString& whenNull) {
    return value.isNull() ? whenNull : value.toString();
}

} // namespace

GameRecord GameRecord::FromCurrentRow(RecordSet& rows) {
    using namespace CatalogSchema;
    GameRecord game;
    game.ID = rows.Field(kGameId).toInt();
    game.Name = rows.Field(kGameName).toString();
    game.Category = rows.Field(kGameCategory).toString();
    game.Introduction = TextOr(rows.Field(kGameIntroduction), kNotAvailable);
    game.Instructions = TextOr(rows.Field(kGameInstructions), kNotAvailable);
    game.GameAddress = TextOr(rows.Field(kGameAddress), QString());
    game.PictureAddress = rows.Field(kGamePicture).toString();
    game.Tags = rows.Field(kGameTagsColumn).toString();
    game.SizeText = rows.Field(kGameSizeColumn).toString();
    game.Description = rows.Field(kGameDescriptionColumn).toString();
    return game;
}
