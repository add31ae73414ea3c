/*
 * Decides whether a tile's game can start without the server. factsOf looks at the program and
 * data folders to gather a few facts about a page entry, and classify turns those facts into a
 * Kind. playsOffline then answers yes or no for that Kind. shippedCardGame finds a home-view card
 * game's copy under the program folder.
 */
#include "catalog/OfflinePlay.h"

#include "catalog/CatalogExtras.h"
#include "catalog/CurrentGame.h"
#include "catalog/FeaturedGames.h"

#include <QFileInfo>

namespace OfflinePlay {

// Featured example: with no shipped copy, an SWF address found in the data folder gives
// CachedCardGame, but a "game.html" address gives CardGameNotShipped.
Kind classify(const Facts& facts) {
    switch (facts.entry) {
    case PageEntry::Kind::Featured:
        if (facts.shipped) {
            return Kind::ShippedCardGame;
        }
        return facts.swf && facts.inDataFolder ? Kind::CachedCardGame : Kind::CardGameNotShipped;
    case PageEntry::Kind::Game:
        if (!facts.swf) {
            return Kind::WebGame;
        }
        return facts.inDataFolder ? Kind::DownloadedSwf : Kind::SwfNotDownloaded;
    case PageEntry::Kind::Category:
    case PageEntry::Kind::Tag:
    case PageEntry::Kind::Recent:
    case PageEntry::Kind::Favourites:
    case PageEntry::Kind::Downloaded:
        break;
    }
    // Category, tag and list tiles fall through to NotAGame.
    return Kind::NotAGame;
}

bool playsOffline(Kind kind) {
    switch (kind) {
    // Non-game tiles answer true along with the games that have their files on disk.
    case Kind::NotAGame:
    case Kind::DownloadedSwf:
    case Kind::ShippedCardGame:
    case Kind::CachedCardGame:
        return true;
    case Kind::SwfNotDownloaded:
    case Kind::WebGame:
    case Kind::CardGameNotShipped:
        break;
    }
    return false;
}

// The first entry with that name is used, giving a path such as appPath +
// "cards/klondike/game.html". The result is empty when the name is unknown or the file is absent.
QString shippedCardGame(const QString& appPath, const QString& name) {
    for (const FeaturedGames::Entry& e : FeaturedGames::entries()) {
        if (e.name == name) {
            const QString file = appPath + kShippedFolder + e.sitePath;
            return QFileInfo(file).isFile() ? file : QString();
        }
    }
    return {};
}

Facts factsOf(const PageEntry& entry, const QString& appPath, const QString& dataPath,
              const CatalogDatabase* catalog) {
    Facts facts;
    facts.entry = entry.kind;
    // Entries that are not games keep every flag false.
    if (!entry.isGame()) {
        return facts;
    }
    facts.swf = GameLaunch::isSwfAddress(entry.address);
    // A featured game only checks for a shipped copy, so inDataFolder stays false.
    if (entry.kind == PageEntry::Kind::Featured) {
        facts.shipped = !shippedCardGame(appPath, entry.name).isEmpty();
        return facts;
    }
    if (facts.swf) {
        // Gives the game the name and ID text the player saves under, so the same path rules
        // apply. Without a catalog no extra files are expected, and the SWF file alone decides.
        CurrentGame game;
        game.name = entry.name.trimmed();
        game.idText = QString::number(entry.id);
        if (catalog) {
            game.extraFiles = CatalogExtras::extraFiles(*catalog, entry.id);
        }
        facts.inDataFolder = GameLaunch::allFilesKept(dataPath, game);
    }
    return facts;
}

} // namespace OfflinePlay
