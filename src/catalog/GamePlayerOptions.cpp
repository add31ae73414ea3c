/*
 * Validates and converts a game's player options. check walks every key of the object and reports
 * each bad value or unknown key. toRuffle renames the known keys into Ruffle load options, and
 * toText and fromText store the object as compact JSON. fromText runs check, so a stored object
 * with any problem is dropped whole rather than in part.
 */
#include "catalog/GamePlayerOptions.h"

#include <QJsonDocument>
#include <QStringList>
#include <QUrl>

namespace {

// The five keys that check accepts and toRuffle copies.
const QString kQuality = QStringLiteral("quality");
const QString kFrameRate = QStringLiteral("frameRate");
const QString kBase = QStringLiteral("base");
const QString kNetwork = QStringLiteral("network");
const QString kSpoofUrl = QStringLiteral("spoofUrl");

bool IsWebAddress(const QJsonValue& v) {
    if (!v.isString()) {
        return false;
    }
    const QUrl url(v.toString(), QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty() &&
           (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

} // namespace

std::vector<GamePlayerOptions::Problem> GamePlayerOptions::check(const QJsonObject& options) {
    std::vector<Problem> out;
    // Each key gives at most one problem; an empty object gives none.
    for (auto it = options.begin(); it != options.end(); ++it) {
        const QString& key = it.key();
        const QJsonValue v = it.value();
        if (key == kQuality) {
            static const QStringList qualities = {QStringLiteral("low"), QStringLiteral("medium"),
                                                  QStringLiteral("high"), QStringLiteral("best")};
            // A value that is not a string reads as empty and fails. The match is case-sensitive,
            // so "High" fails.
            if (!qualities.contains(v.toString())) {
                out.push_back({key, QStringLiteral("must be \"low\", \"medium\", \"high\" or \"best\"")});
            }
        } else if (key == kFrameRate) {
            // A value that is not a number reads as -1. The string "30" fails, 0.5 fails, and 120
            // passes.
            const double rate = v.toDouble(-1);
            if (!v.isDouble() || rate < 1 || rate > 120) {
                out.push_back({key, QStringLiteral("must be a number of frames per second from 1 to 120")});
            }
        } else if (key == kBase || key == kSpoofUrl) {
            if (!IsWebAddress(v)) {
                out.push_back({key, QStringLiteral("must be an http:// or https:// address")});
            }
        } else if (key == kNetwork) {
            if (!v.isBool()) {
                out.push_back({key, QStringLiteral("must be true or false")});
            }
        } else {
            // An unknown key is reported rather than ignored, so a misspelt "framerate" makes the
            // object fail.
            out.push_back({key, QStringLiteral("is not a known player setting (quality, frameRate, base, "
                                               "network, spoofUrl)")});
        }
    }
    return out;
}

// Copies only the five known keys and drops any other. "network" becomes Ruffle's
// "allowNetworking": true gives "all" and false gives "none".
QJsonObject GamePlayerOptions::toRuffle(const QJsonObject& options) {
    QJsonObject out;
    if (options.contains(kQuality)) {
        out.insert(kQuality, options.value(kQuality));
    }
    if (options.contains(kFrameRate)) {
        out.insert(kFrameRate, options.value(kFrameRate));
    }
    if (options.contains(kBase)) {
        out.insert(kBase, options.value(kBase));
    }
    if (options.contains(kNetwork)) {
        out.insert(QStringLiteral("allowNetworking"),
                   options.value(kNetwork).toBool() ? QStringLiteral("all") : QStringLiteral("none"));
    }
    if (options.contains(kSpoofUrl)) {
        out.insert(kSpoofUrl, options.value(kSpoofUrl));
    }
    return out;
}

QByteArray GamePlayerOptions::toText(const QJsonObject& options) {
    // QJsonObject keeps its keys sorted, which is the fixed order.
    return QJsonDocument(options).toJson(QJsonDocument::Compact);
}

QJsonObject GamePlayerOptions::fromText(const QByteArray& text) {
    // Text that is not a JSON object gives an empty object, which passes check and comes back
    // empty.
    const QJsonObject options = QJsonDocument::fromJson(text).object();
    // A catalog made by hand may hold anything; only what would pass the source's check is used.
    return check(options).empty() ? options : QJsonObject();
}
