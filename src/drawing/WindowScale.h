#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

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

// Scales a person may ask for through QT_SCALE_FACTOR or QT_SCREEN_SCALE_FACTORS. Outside them Qt
// makes windows of a pixel or of tens of thousands, or none.
inline constexpr double kSmallestAsked = 0.5;
inline constexpr double kLargestAsked = 4.0;

// Whether `text` is a scale from kSmallestAsked to kLargestAsked (QT_SCALE_FACTOR).
bool saneFactor(const QString& text);
// Whether every entry of `text` ("2;1.5" or "HDMI-1=2;eDP-1=1.5", QT_SCREEN_SCALE_FACTORS) is one.
bool saneScreenFactors(const QString& text);
// Takes QT_SCALE_FACTOR and QT_SCREEN_SCALE_FACTORS out of the environment when they are not sane,
// before Qt reads them; one line for stderr per variable taken out.
QStringList dropUnusableScales();

} // namespace WindowScale
