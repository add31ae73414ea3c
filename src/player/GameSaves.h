#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

// Exporting and importing the games' saves, for the player's menu and any other window (the
// settings window): `GameSaves::exportTo(GameSaves::webProfile(appPath, dataPath), file, {}, done)`.
// Nothing blocks: `done` follows from the event loop with a line for the player.
namespace GameSaves {

// Where the saves are read and written; tests replace it.
struct Store {
    std::function<void(std::function<void(bool ok, const QByteArray& json)>)> read;
    std::function<void(const QByteArray& json, std::function<void(bool ok)>)> write;
};
// The saves in the player's web profile of this program and data folder (through the web module).
Store webProfile(const QString& appPath, const QString& dataPath);

struct Result {
    bool ok = false;
    QString message; // what to tell the player, success or not
};
using Done = std::function<void(const Result&)>;

// Writes every game's saves, or those of `game` ("<catalog ID>/<file name>") only, to `file`.
void exportTo(const Store& store, const QString& file, const QString& game, Done done);
// Reads `file` and merges its saves into the store (SaveArchive::merge); a damaged or foreign file
// changes nothing.
void importFrom(const Store& store, const QString& file, Done done);

// The file name offered for an export.
QString suggestedFileName();

} // namespace GameSaves
