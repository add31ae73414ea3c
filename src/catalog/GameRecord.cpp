/*
 * Copies the current row of a game record set into a GameRecord by column name, so the rest of the
 * program passes one value struct instead of the record set.
 */
#include "catalog/GameRecord.h"

#include "catalog/CatalogSchema.h"
#include "catalog/RecordSet.h"

namespace {

// Only a NULL field takes `whenNull`; a field holding empty text stays empty.
QString TextOr(const QVariant& value, const QString& whenNull) {
    return value.isNull() ? whenNull : value.toString();
}

} // namespace

GameRecord GameRecord::fromCurrentRow(RecordSet& rows) {
    using namespace CatalogSchema;
    GameRecord game;
    // An ID that does not convert to a number reads as 0.
    game.id = rows.field(kGameId).toInt();
    game.name = rows.field(kGameName).toString();
    game.category = rows.field(kGameCategory).toString();
    // NULL introductions and instructions read "暂无" and a NULL address reads as empty; the other
    // columns are taken as text directly.
    game.introduction = TextOr(rows.field(kGameIntroduction), kNotAvailable);
    game.instructions = TextOr(rows.field(kGameInstructions), kNotAvailable);
    game.gameAddress = TextOr(rows.field(kGameAddress), QString());
    game.pictureAddress = rows.field(kGamePicture).toString();
    game.tags = rows.field(kGameTagsColumn).toString();
    game.sizeText = rows.field(kGameSizeColumn).toString();
    game.description = rows.field(kGameDescriptionColumn).toString();
    return game;
}
