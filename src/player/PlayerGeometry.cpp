/*
 * Rectangle arithmetic only: fullscreen and maximised return the area they are given, and restored
 * decides whether the old place can stay.
 */
#include "player/PlayerGeometry.h"

#include <algorithm>

namespace PlayerGeometry {

QRect fullScreen(const QRect& screen) {
    return screen;
}

QRect maximised(const QRect& available) {
    return available;
}

QRect restored(const QRect& old, const QRect& available, const QSize& designSize) {
    if (!available.isValid()) {
        return old;
    }
    if (!old.isValid()) {
        QRect centred(QPoint(), designSize.boundedTo(available.size()));
        centred.moveCenter(available.center());
        return centred;
    }
    // The caption strip (its top 30 pixels) must stay reachable, or the window could not be moved.
    const QRect caption(old.topLeft(), QSize(old.width(), std::min(old.height(), 30)));
    // E.g. available 0,0 1920×1040 and old 800×600 at x 1850, y 100: the caption shows 70 pixels,
    // fewer than 100, so x is clamped to 1919−800+1 = 1120 and y stays 100.
    const bool fits = old.width() <= available.width() && old.height() <= available.height();
    if (fits && available.intersected(caption).width() >= std::min(old.width(), 100) &&
        old.top() >= available.top()) {
        return old;
    }
    QRect fitted(old.topLeft(), old.size().boundedTo(available.size()));
    fitted.moveLeft(std::clamp(fitted.left(), available.left(), available.right() - fitted.width() + 1));
    fitted.moveTop(std::clamp(fitted.top(), available.top(), available.bottom() - fitted.height() + 1));
    return fitted;
}

} // namespace PlayerGeometry
