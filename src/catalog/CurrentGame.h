#pragma once

#include "catalog/GameFileCheck.h"

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class CatalogDatabase;

// The game being launched: filled by the launcher from a tile or a catalog row, read by the player
// window when it opens. All texts; empty at start.
struct CurrentGame {
    QString name;         // trimmed; window caption, panel heading and the SWF file's name
    QString instructions; // trimmed, "暂无" when the catalog has none
    QString introduction; // trimmed, "暂无" when the catalog has none
    QString address;      // an SWF address or a web page address; may be empty
    QString idText;       // the catalog ID in decimal; names the game's folder under "game/"
    // Offline with nothing of the game on disk: the player says so instead of fetching it.
    bool needsNetwork = false;
    // What the downloaded SWF file must be; none: taken as it comes.
    std::optional<GameFileCheck::Expected> file = std::nullopt;
    // Ruffle load options of this game (frameRate, quality, …); empty: the player's defaults.
    QJsonObject playerOptions = {};
    // The files the movie reads beside itself, fetched with it and kept in its folder.
    std::vector<GameExtraFile> extraFiles = {};

    bool operator==(const CurrentGame&) const = default;

    // A featured game of the home view: its tile's caption and address as they are; the ID text of
    // the catalog game launched before stays (`previousIdText`).
    static CurrentGame fromTile(const QString& caption, const QString& path, const QString& previousIdText);
    // A catalog row's Name, Introduction, Instructions and GameAddress fields (a null QVariant is a
    // NULL field). A relative address gets `swfHostUrl` (no trailing "/") in front of it.
    static CurrentGame fromRow(const QVariant& name, const QVariant& introduction,
                               const QVariant& instructions, const QVariant& address, qint32 id,
                               const QString& swfHostUrl);
    // Adds the file record and player options the catalog keeps for game `id`, where it has them.
    void addCatalogExtras(const CatalogDatabase& db, qint32 id);
};

namespace GameLaunch {

inline const QString kNothingYet = QStringLiteral(QT_TRANSLATE_NOOP("GameLaunch", "暂无"));

// An address that names no "http://" or "https://" location is a path on the outside SWF host.
QString absoluteAddress(const QString& address, const QString& swfHostUrl);
// SWF when the last eight characters (all of a shorter address) hold ".swf", case-sensitive, so
// "x.swf?v=2" plays and "x.swf?ver=12" or "x.SWF" are web pages.
bool isSwfAddress(const QString& address);
// The instructions panel's text: introduction, an empty line, the instructions, with the site's
// name added after "百度搜索" and the instructions' heading on a line of its own.
QString panelText(const QString& introduction, const QString& instructions);
// A game name as a file name in its folder: "/", "\" and control characters become "_", an empty,
// "." or ".." name becomes "_", and the name is cut (at a character boundary) so that it and
// `extension` fit in 255 UTF-8 bytes.
QString safeFileName(const QString& name, const QString& extension);
// `dataPath` (ending in "/") + "game/" + idText + "/", or `dataPath` + "game/" when idText is empty.
// An ID text that is not a decimal number is dropped, so the folder never leaves "game/".
QString gameFolder(const QString& dataPath, const QString& idText);
// Where the game's SWF file lives: its folder + the safe game name + ".swf".
QString swfPath(const QString& dataPath, const CurrentGame& game);
// Where an extra file of the game lives: its folder + the file's relative path.
QString extraFilePath(const QString& dataPath, const CurrentGame& game, const QString& path);
// The address of an extra file: `path` (each part percent-encoded) taken against the folder of the
// game's SWF address; the address's query does not carry over.
QString extraFileAddress(const QString& swfAddress, const QString& path);
// Every file of the game is in its folder with the size the catalog records (no hashing): the
// game is whole on disk, as a download leaves it. A game without extra files: its SWF file is there.
bool allFilesKept(const QString& dataPath, const CurrentGame& game);

} // namespace GameLaunch
