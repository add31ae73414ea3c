#pragma once

#include <QString>
#include <QUrl>

// Where a navigation of the "hot" view goes. The view keeps its own pages (an address containing
// "webgame.html", "error.html" or "about:blank", letter case exact); everything else is cancelled in
// the view and, when it is a plain web address, handed to the desktop's browser.
namespace HotViewRule {

enum class Decision {
    LoadInPlace, // the view navigates
    OpenOutside, // cancelled; the address goes to the desktop's browser
    Refuse,      // cancelled and dropped: not http/https, user info, control characters, malformed
};

Decision decide(const QString& address);

// True for an absolute http or https address with a host, no user info and no control characters
// (raw or percent-encoded): the only addresses that ever leave the program.
bool mayOpenOutside(const QString& address);

} // namespace HotViewRule
