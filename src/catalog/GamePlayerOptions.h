#pragma once

#include <QJsonObject>
#include <QString>

#include <vector>

// A game's own player settings as a catalog source writes them (the "player" object of a game):
//   "quality": "low" | "medium" | "high" | "best"
//   "frameRate": frames per second, 1 to 120
//   "base": http(s) address that the movie's relative addresses are taken against
//   "network": false keeps the movie off the network (true: as any movie)
//   "spoofUrl": http(s) address the movie is told it was loaded from
// Stored in the catalog as that JSON text; the player page gets them as Ruffle load options.
class GamePlayerOptions final {
public:
    struct Problem {
        QString key; // the field inside "player"; empty for the object itself
        QString what;
    };

    static std::vector<Problem> check(const QJsonObject& options);
    // Ruffle's names and values for valid options: quality, frameRate, base, allowNetworking and
    // spoofUrl ("spoofUrl" is kept for a page that can apply it).
    static QJsonObject toRuffle(const QJsonObject& options);
    // Compact JSON, keys in a fixed order, as the catalog stores it.
    static QByteArray toText(const QJsonObject& options);
    static QJsonObject fromText(const QByteArray& text);
};
