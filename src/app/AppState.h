#pragma once

#include "app/AppSettings.h"
#include "app/IniFile.h"
#include "catalog/CatalogDatabase.h"
#include "catalog/RecordSet.h"
#include "controls/PictureCacheFolder.h"
#include "player/CurrentGame.h"
#include "platform/UserFolders.h"

#include <QList>
#include <QRgb>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

// Missing tile pictures waiting for download, with the tile slot each belongs to. Entries
// [0, last] are queued; position is -1 when nothing is queued, the last queued entry while a view is
// built, and the entry being fetched afterwards; Hold stops the chain while a view is built.
struct PictureQueue {
    static constexpr int kCapacity = 51;
    QStringList urls;
    QList<qint16> tiles;
    qint32 position = -1;
    qint32 last = -1;
    bool held = false;

    void clear() {
        urls.clear();
        tiles.clear();
        position = -1;
        last = -1;
    }

    // Queues one picture at position + 1. False, and nothing queued, when all kCapacity positions are
    // taken (the tile then keeps its placeholder).
    bool append(const QString& url, qint16 tile) {
        if (position < -1 || position + 1 >= kCapacity) {
            return false;
        }
        ++position;
        if (urls.size() <= position) {
            urls.resize(position + 1);
        }
        if (tiles.size() <= position) {
            tiles.resize(position + 1);
        }
        urls[position] = url;
        tiles[position] = tile;
        return true;
    }
};

// Everything that lives for the whole run and that several windows and views share. Start-up fills
// it; one instance is handed by reference to whoever needs it (there is no global accessor).
class CaptionResources;
class TileSkin;

struct AppState {
    QString appPath;   // program folder, always ending in "/"
    // Where what the box writes goes: the program folder when it is writable, the user's folders
    // otherwise (folders.program is appPath).
    UserFolders folders;
    QString serverUrl; // web base address from discovery; may be empty (offline)
    // True while discovery runs: serverUrl is not known yet, and what needs it waits.
    bool discoveringServer = false;
    QString captionFontFamily; // empty when no caption font could be chosen
    qint16 pageSize = 32;
    qint32 tileIndex = 0;
    bool iconState = false; // large tile pictures

    CatalogDatabase catalogConnection;
    RecordSet gameRecordset;
    RecordSet listRecordset;
    RecordSet labelRecordset;

    IniFile configFile;
    AppSettings settings;

    QString skinName;
    QRgb captionColor = 0xFF000000u;
    quint32 breadcrumbColor = 0xC0C0C0u; // OLE colour, see platform/BgrColor.h

    qint32 nextPageStart = 1;
    bool homeView = false;
    bool allGamesView = false;
    bool categoryView = false;
    bool randomView = false;
    QString breadcrumb;
    QString gameFilter;
    QString gameFilterText;
    // The games of the list view that is showing (search results, recently played, favourites), by
    // catalog ID in the order shown; listView tells which list it is.
    enum class ListView { None, Search, Recent, Favourites };
    ListView listView = ListView::None;
    std::vector<qint32> listedGames;
    PictureQueue pictures;
    PictureCacheFolder pictureCache;
    // What every tile shares, held weakly: the first tile that needs it makes it, the last lets it go.
    std::weak_ptr<const TileSkin> tileSkin;
    std::weak_ptr<const CaptionResources> captionResources;

    // The game being launched (filled by the launcher, read by the player window).
    CurrentGame currentGame;

    // Where the picture cache (Resources/img/) lives, ending in "/".
    QString cachePath() const { return folders.cache.isEmpty() ? appPath : folders.cache; }
    // Where downloaded games (game/), fontcache.dat, the web profile and the offline page live, and
    // any other data of the player's own, ending in "/".
    QString dataPath() const { return folders.data.isEmpty() ? appPath : folders.data; }

    bool usesDefaultSkin() const { return skinName.isEmpty() || skinName == QStringLiteral("默认"); }
};
