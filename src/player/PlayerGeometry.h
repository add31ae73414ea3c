#pragma once

#include <QRect>

// Where the player window goes when it fills the screen, is maximised, or comes back from either.
namespace PlayerGeometry {

// Fullscreen covers the whole screen, panels included.
QRect fullScreen(const QRect& screen);
// Maximised fits the screen's available area exactly (no pixel past it).
QRect maximised(const QRect& available);
// The window's place before fullscreen, as it comes back: unchanged when its caption can still be
// reached on `available`, otherwise moved (and, if larger, shrunk) onto it. An unknown old place
// centres the design size.
QRect restored(const QRect& old, const QRect& available, const QSize& designSize);

} // namespace PlayerGeometry
