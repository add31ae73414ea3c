#pragma once

#include "catalog/Page.h"

#include <QString>

class CatalogDatabase;

// Which games still play when the server is out of reach. The decision is a pure function of a few
// facts about a game (classify); gathering those facts from the program and data folders is kept
// apart (factsOf), so the grid, the launcher and the tests all read the same table.
namespace OfflinePlay {

enum class Kind {
    NotAGame,           // a category, tag or list tile
    DownloadedSwf,      // a catalog SWF game whose file is in the data folder
    SwfNotDownloaded,   // a catalog SWF game never fetched
    WebGame,            // a catalog game that is a web page
    ShippedCardGame,    // a card game of the home view with its copy in the program folder
    CachedCardGame,     // a card game of the home view not shipped, fetched earlier into the data folder
    CardGameNotShipped, // a card game of the home view found nowhere on disk
};

struct Facts {
    PageEntry::Kind entry = PageEntry::Kind::Game;
    bool swf = false;          // the address names an SWF file
    bool inDataFolder = false; // its SWF file and every extra file are in the data folder
    bool shipped = false;      // a card game whose copy is in the program folder
};

Kind classify(const Facts& facts);
bool playsOffline(Kind kind);

// Where the program folder keeps the card games of the home view.
inline const QString kShippedFolder = QStringLiteral("cards/");
// The shipped copy of the home view's card game called `name` under `appPath` (ending in "/"), or
// empty when no card game has that name or its copy is missing.
QString shippedCardGame(const QString& appPath, const QString& name);

// The facts of a page entry, read from the folders: a catalog game's SWF file as the player would
// save it under `dataPath` with the extra files `catalog` lists for it (none without one), a card
// game's copy under `appPath` (both ending in "/").
Facts factsOf(const PageEntry& entry, const QString& appPath, const QString& dataPath,
              const CatalogDatabase* catalog = nullptr);

// What the player says instead of an empty progress bar when a game cannot be had offline.
inline const QString kNeedsNetwork =
    QStringLiteral(QT_TRANSLATE_NOOP("OfflinePlay", "该游戏需要联网才能下载"));

} // namespace OfflinePlay
