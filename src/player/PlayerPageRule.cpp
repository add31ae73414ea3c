#include "player/PlayerPageRule.h"

#include "browse/HotViewRule.h"

namespace PlayerPageRule {

Decision decide(const QString& address, bool userGesture) {
    // The same test of an address as the hot view's: http/https with a host, no user info, no
    // control characters. A game may not open pages on its own, only for a click of the player.
    return userGesture && HotViewRule::mayOpenOutside(address) ? Decision::OpenOutside : Decision::Refuse;
}

} // namespace PlayerPageRule
