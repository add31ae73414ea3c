#pragma once

#include "settings/AppSettings.h"
#include "settings/IniFile.h"
#include "catalog/CatalogDatabase.h"
#include "drawing/TileResources.h"
#include "platform/UserFolders.h"

#include <QRgb>
#include <QString>

// What lives for the whole run: folders, settings, the catalog connection, the server address, the
// skin and what every tile shares. Start-up fills it and the composition root hands each window the
// parts it needs; nothing else sees it. Which view shows belongs to the main window's navigation, the
// game to play to its player window.
struct AppState {
    QString appPath; // program folder, always ending in "/"
    // Where what the box writes goes: the program folder when it is writable, the user's folders
    // otherwise (folders.program is appPath).
    UserFolders folders;
    QString serverUrl; // web base address from discovery; may be empty (offline)
    // True while discovery runs: serverUrl is not known yet, and what needs it waits.
    bool discoveringServer = false;
    // No server answered discovery, or the network went away since: only what is on disk plays.
    bool offline = false;
    // Large tile pictures, as the settings file says; the home view always draws its own large.
    bool iconState = false;

    CatalogDatabase catalogConnection;

    IniFile configFile;
    AppSettings settings;

    QString skinName;
    quint32 breadcrumbColor = 0xC0C0C0u; // OLE colour, see platform/BgrColor.h
    // The caption font and colour of the tiles, and the pictures they share.
    TileResources tiles;

    // Where the picture cache (Resources/img/) lives, ending in "/".
    QString cachePath() const { return folders.cacheOr(appPath); }
    // Where downloaded games (game/), fontcache.dat, the web profile and the offline page live, and
    // any other data of the player's own, ending in "/".
    QString dataPath() const { return folders.dataOr(appPath); }

    bool usesDefaultSkin() const { return skinName.isEmpty() || skinName == QStringLiteral("默认"); }
};
