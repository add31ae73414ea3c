#pragma once

#include <QString>
#include <QtGlobal>

#include <vector>

class CatalogDatabase;

namespace DownloadedGames {

// The catalog games whose SWF file is in the data folder (`dataPath`, ending in "/"), exactly where
// the player saves it (game/<ID>/<safe name>.swf), with every extra file beside it, newest SWF
// first; games with files of the same time by ID. A folder of a game the catalog no longer has, a
// file under another name (a card game filed under that ID, a temporary part), a game missing an
// extra file or a web game is not a downloaded game.
std::vector<qint32> find(const CatalogDatabase& catalog, const QString& dataPath);

} // namespace DownloadedGames
