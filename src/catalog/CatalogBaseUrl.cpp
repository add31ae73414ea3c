/*
 * Checks a server base address and swaps it in for another base at the front of each game's
 * picture and game addresses.
 */
#include "catalog/CatalogBaseUrl.h"

#include <QUrl>

namespace CatalogBaseUrl {
namespace {

bool rebaseOne(QString& address, const QString& from, const QString& to) {
    // A plain, case-sensitive prefix match on the text as stored.
    if (!address.startsWith(from)) {
        return false;
    }
    address = to + address.mid(from.size());
    return true;
}

} // namespace

std::optional<QString> normalized(const QString& text) {
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment()) {
        return std::nullopt;
    }
    QString base = url.toString(QUrl::FullyEncoded);
    // The trailing slash keeps a base that ends in a path segment from matching a longer segment
    // when rebasing, so "/games" as a base never matches "/gamesX".
    if (!base.endsWith(QLatin1Char('/'))) {
        base += QLatin1Char('/');
    }
    return base;
}

int rebase(CatalogContents& contents, const QString& from, const QString& to) {
    int changed = 0;
    for (CatalogGame& game : contents.games) {
        changed += rebaseOne(game.pictureAddress, from, to) ? 1 : 0;
        // A game without a game address only has its picture rebased.
        if (game.gameAddress) {
            changed += rebaseOne(*game.gameAddress, from, to) ? 1 : 0;
        }
    }
    return changed;
}

} // namespace CatalogBaseUrl
