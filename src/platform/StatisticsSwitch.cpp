/*
 * Forwards each navigation to the target only while switched on.
 */
#include "platform/StatisticsSwitch.h"

void StatisticsSwitch::navigate(const QString& address) {
    if (on_) {
        target_.navigate(address);
    }
}
