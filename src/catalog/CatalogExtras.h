#pragma once

#include "catalog/GameFileCheck.h"

#include <QJsonObject>

#include <optional>
#include <vector>

class CatalogDatabase;

// Reads one game's rows of the tables beside the box's (GameFile, GamePlayer, GameExtraFile). A catalog without
// those tables, or without a row for the game, gives nothing: the game plays as before.
class CatalogExtras final {
public:
    static std::optional<GameFileCheck::Expected> file(const CatalogDatabase& db, qint32 id);
    // The options as the source wrote them (GamePlayerOptions); empty when none or not valid.
    static QJsonObject player(const CatalogDatabase& db, qint32 id);
    // The game's extra files in path order, each with its record. A row whose path could leave the
    // game's folder, or whose record cannot be a file's, is left out.
    static std::vector<GameExtraFile> extraFiles(const CatalogDatabase& db, qint32 id);
};
