#pragma once

#include "catalog/GameFileCheck.h"

#include <QJsonObject>

#include <optional>

class CatalogDatabase;

// Reads one game's rows of the tables beside the box's (GameFile, GamePlayer). A catalog without
// those tables, or without a row for the game, gives nothing: the game plays as before.
class CatalogExtras final {
public:
    static std::optional<GameFileCheck::Expected> file(const CatalogDatabase& db, qint32 id);
    // The options as the source wrote them (GamePlayerOptions); empty when none or not valid.
    static QJsonObject player(const CatalogDatabase& db, qint32 id);
};
