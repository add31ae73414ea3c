#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <optional>

// The arithmetic of the picture progress bar, free of any widget. Sizes and coordinates are pixels of
// the bar's inner area (sw × sh). Every function answers std::nullopt where the computation fails
// (division by a zero range or size, a 16-bit overflow); the bar then skips that drawing step.
namespace ProgressBarGeometry {

inline constexpr qint32 kOrientationHorizontal = 0;
inline constexpr qint32 kOrientationVertical = 1;

// The rectangle of the fore picture shown, copied unscaled to the same place: from the left
// (horizontal) or from the bottom (vertical). May reach past the bar when Value > Max.
std::optional<QRect> barRect(qint32 orientation, qint32 value, qint32 min, qint32 range, int sw, int sh);

// The caption of `kind` (0 none, 1 value, 2-4 value / range, 5-7 (value - min) / range with 0, 1 or 2
// decimals and "%", 99 the custom text, anything else none).
std::optional<QString> captionText(qint32 kind, qint32 value, qint32 min, qint32 range,
                                   const QString& custom);

// Top-left corner of a caption of `textWidth` × `lineHeight` centred on the bar.
QPoint captionOrigin(int sw, int sh, double textWidth, double lineHeight);

// The value under a point: rounded half to even, then clamped to [min, max].
std::optional<qint32> valueAtPoint(qint32 orientation, double x, double y, int sw, int sh, qint32 min,
                                   qint32 max, qint32 range);

// A right click moves the value one step toward the value under the pointer.
qint32 stepToward(qint32 value, qint32 target);

// The size the control is forced to: the back picture's, else its current background's (empty when
// it never had one).
QSize forcedSize(const QSize& backPicture, const QSize& background);

} // namespace ProgressBarGeometry
