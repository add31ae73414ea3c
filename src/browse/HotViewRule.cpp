/*
 * Decides what the hot view does with each navigation: pages it keeps load in place, plain web
 * addresses go to the desktop browser, and everything else is dropped.
 */
#include "browse/HotViewRule.h"

namespace HotViewRule {
namespace {

// Pages the view shows itself, matched anywhere in the address with exact letter case.
const QLatin1String kKeptPages[] = {QLatin1String("webgame.html"), QLatin1String("error.html"),
                                    QLatin1String("about:blank")};

bool hasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        // C0 controls, DEL and the C1 range 0x80 to 0x9f.
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || (c.unicode() >= 0x80 && c.unicode() < 0xa0)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool mayOpenOutside(const QString& address) {
    // Also checked after percent-decoding, so an address that carries "%0A" is refused too.
    if (hasControlCharacter(address) ||
        hasControlCharacter(QUrl::fromPercentEncoding(address.toUtf8()))) {
        return false;
    }
    const QUrl url(address, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) {
        return false;
    }
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

Decision decide(const QString& address) {
    for (const QLatin1String page : kKeptPages) {
        // Kept pages are checked before any other rule, and the match is a substring anywhere, so
        // "about:blank" inside a query also loads in place.
        if (address.contains(page, Qt::CaseSensitive)) {
            return Decision::LoadInPlace;
        }
    }
    return mayOpenOutside(address) ? Decision::OpenOutside : Decision::Refuse;
}

} // namespace HotViewRule
