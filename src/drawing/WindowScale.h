#pragma once

#include <QSize>

// How large the box's windows may be drawn on a screen. Qt scales every window by the device pixel
// ratio (the desktop's scale, or QT_SCALE_FACTOR); a fixed-size skinned window scaled past the
// screen opens with its caption and its buttons out of reach, so the box takes the largest scale
// at which its largest window still fits the screen's available area.
namespace WindowScale {

// The largest window the box opens, in its own (unscaled) pixels.
inline constexpr QSize kLargestWindow{800, 600};

// The scale to draw at: `deviceRatio` when `largest` scaled by it fits `available` (device pixels),
// otherwise the largest scale that fits, in hundredths and never below 1 (at 1 the windows keep
// their own pixels, as on a screen without scaling).
double fitting(double deviceRatio, QSize available, QSize largest = kLargestWindow);

} // namespace WindowScale
