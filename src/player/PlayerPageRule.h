#pragma once

#include <QString>

// What happens when a game asks to go somewhere (getURL / navigateToURL with any target, a pop-up,
// a frame). The player page itself never leaves; the address may only go to the desktop's browser.
namespace PlayerPageRule {

enum class Decision {
    OpenOutside, // a plain http/https address the player clicked for: the desktop's browser opens it
    Refuse,      // dropped: not asked for by a click, or not a plain web address
    Load,        // a web game's own page or frame: loads in place
};

// `userGesture`: the game asked right after the player clicked or pressed a key in it.
Decision decide(const QString& address, bool userGesture);

// The same rule for a web game's page at `gamePage` (an address or an absolute path), asked with
// `address` as the browser names it (an address, or a path for a local file). The game's own page
// loads in place again (another query or fragment of the same page included); a frame inside it
// may also load pages of the game's own site (for a game on disk: files in its folder), about:blank
// and about:srcdoc. Every other address is decided as decide() does, never loaded in place.
Decision decideForWebGame(const QString& gamePage, const QString& address, bool mainFrame, bool userGesture);

} // namespace PlayerPageRule
