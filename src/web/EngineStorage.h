#pragma once

#include <QString>

class QWebEngineProfile;

// Where the web engine keeps what it writes. It asks Qt for the application's standard data and cache
// folders (under $XDG_DATA_HOME / $XDG_CACHE_HOME, or under the current folder when those are
// relative) when it starts and whenever a profile is made, and creates files there before a profile
// can be pointed elsewhere. So the engine is started here, once, with both pointing into the box's
// data folder, and the box's profiles are made at the same time.
namespace EngineStorage {

// Starts the engine with its storage under `dataPath` (ending in "/"): webdata/engine/ for what the
// engine sets aside by itself, webdata/player/ for the player's profile. Later calls do nothing.
void prepare(const QString& dataPath);

// The player's persistent profile (the games' saves, under webdata/player/ of the data folder given
// first); it lives as long as the application.
QWebEngineProfile* playerProfile(const QString& dataPath);

} // namespace EngineStorage
