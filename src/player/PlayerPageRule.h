#pragma once

#include <QString>

// What happens when a game asks to go somewhere (getURL / navigateToURL with any target, a pop-up,
// a frame). The player page itself never leaves; the address may only go to the desktop's browser.
namespace PlayerPageRule {

enum class Decision {
    OpenOutside, // a plain http/https address the player clicked for: the desktop's browser opens it
    Refuse,      // dropped: not asked for by a click, or not a plain web address
};

// `userGesture`: the game asked right after the player clicked or pressed a key in it.
Decision decide(const QString& address, bool userGesture);

} // namespace PlayerPageRule
