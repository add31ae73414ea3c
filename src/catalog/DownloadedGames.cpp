/*
 * Lists the catalog IDs of games kept whole in the data folder. It walks the numbered folders
 * under "game/", looks each ID up in the catalog, and asks GameLaunch whether the SWF file and
 * every extra file are where the player saves them. The games that pass are sorted by the SWF
 * file's modification time, newest first, then by ID.
 */
#include "catalog/DownloadedGames.h"

#include "catalog/CatalogDatabase.h"
#include "catalog/CatalogExtras.h"
#include "catalog/CatalogSchema.h"
#include "catalog/CurrentGame.h"
#include "catalog/GameRecord.h"
#include "catalog/RecordSet.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace DownloadedGames {

std::vector<qint32> find(const CatalogDatabase& catalog, const QString& dataPath) {
    // Pairs a game's SWF time with its ID so that the sort can order by both.
    struct Found {
        QDateTime time;
        qint32 id;
    };
    std::vector<Found> found;
    if (!catalog.isOpen()) {
        return {};
    }
    const QDir games(dataPath + QStringLiteral("game"));
    // One record set is reopened for each folder's ID instead of one per folder.
    RecordSet rows;
    for (const QString& folder : games.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool ok = false;
        const qint32 id = folder.toInt(&ok);
        // Only the folder name the player writes for that ID ("12", never "012" or "+12").
        if (!ok || id <= 0 || QString::number(id) != folder) {
            continue;
        }
        // A numbered folder whose ID has no catalog row is skipped.
        if (!rows.open(CatalogSchema::selectGame(id), catalog) || rows.eof()) {
            continue;
        }
        const GameRecord record = GameRecord::fromCurrentRow(rows);
        if (!GameLaunch::isSwfAddress(record.gameAddress)) {
            continue;
        }
        // Only the fields that the path rules read are filled: trimmed name, ID text and extra
        // files.
        CurrentGame game;
        game.name = record.name.trimmed();
        game.idText = folder;
        game.extraFiles = CatalogExtras::extraFiles(catalog, id);
        const QFileInfo file(GameLaunch::swfPath(dataPath, game));
        if (GameLaunch::allFilesKept(dataPath, game)) {
            found.push_back({file.lastModified(), id});
        }
    }
    // Equal times fall back to ID: two files of the same time under IDs 7 and 3 give 3, then 7.
    std::sort(found.begin(), found.end(), [](const Found& a, const Found& b) {
        return a.time != b.time ? a.time > b.time : a.id < b.id;
    });
    std::vector<qint32> ids;
    ids.reserve(found.size());
    for (const Found& f : found) {
        ids.push_back(f.id);
    }
    return ids;
}

} // namespace DownloadedGames
