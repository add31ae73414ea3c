/*
 * Turns a value, minimum and range into the fore rectangle, the caption text and the caption's
 * position, and maps a pointer position back to a value. Conversions round half to even and go
 * through ToInt16 or ToInt32. These answer nullopt when the rounded number is not finite or does
 * not fit, and their callers then answer nullopt as well.
 */
#include "drawing/ProgressBarGeometry.h"

#include "platform/RoundHalfEven.h"

#include <cmath>
#include <limits>

namespace ProgressBarGeometry {

namespace {

std::optional<qint16> ToInt16(double x) {
    const double r = roundHalfEven(x);
    // The range check runs on the rounded value: 32767.4 fits, while 32767.5 rounds to 32768 and
    // fails.
    if (!std::isfinite(r) || r < -32768.0 || r > 32767.0) {
        return std::nullopt;
    }
    return qint16(r);
}

std::optional<qint32> ToInt32(double x) {
    const double r = roundHalfEven(x);
    if (!std::isfinite(r) || r < double(std::numeric_limits<qint32>::min()) ||
        r > double(std::numeric_limits<qint32>::max())) {
        return std::nullopt;
    }
    return qint32(r);
}

QString Percent(double fraction, int decimals) {
    // The 'f' format fixes the number of decimals, so 0.5 with one decimal reads "50.0%".
    return QString::number(fraction * 100.0, 'f', decimals) + QLatin1Char('%');
}

} // namespace

std::optional<QRect> barRect(qint32 orientation, qint32 value, qint32 min, qint32 range, int sw, int sh) {
    if (range == 0) {
        return std::nullopt;
    }
    // f is the filled fraction, computed in double so that value - min cannot overflow qint32. It
    // falls outside 0..1 when value lies outside the range.
    const double f = (double(value) - double(min)) / double(range);
    if (orientation == kOrientationHorizontal) {
        // Value 30, min 0, range 120 and sw 200 give f = 0.25 and a width of 50.
        const auto w = ToInt16(f * sw);
        if (!w) {
            return std::nullopt;
        }
        return QRect(0, 0, *w, sh);
    }
    if (orientation == kOrientationVertical) {
        // The top is sh - f x sh, so the rectangle grows up from the bottom: with sh 100 and f
        // 0.25 it spans y 75 to 100.
        const auto y = ToInt16(sh - f * sh);
        if (!y) {
            return std::nullopt;
        }
        return QRect(0, *y, sw, sh - *y);
    }
    // An unknown orientation yields no rectangle.
    return std::nullopt;
}

std::optional<QString> captionText(qint32 kind, qint32 value, qint32 min, qint32 range,
                                   const QString& custom) {
    switch (kind) {
    case 1:
        return QString::number(value);
    case 2:
    case 3:
    case 4:
        if (range == 0) {
            return std::nullopt;
        }
        // kind - 2 gives the number of decimals: kind 3 with value 1 and range 3 yields "33.3%".
        return Percent(double(value) / double(range), kind - 2);
    case 5:
    case 6:
    case 7:
        if (range == 0) {
            return std::nullopt;
        }
        return Percent((double(value) - double(min)) / double(range), kind - 5);
    case 99:
        return custom;
    default:
        // Kind 0 and unknown kinds give an empty string rather than nullopt.
        return QString();
    }
}

QPoint captionOrigin(int sw, int sh, double textWidth, double lineHeight) {
    // Rounded first, then halved with the remainder dropped (toward zero).
    const auto x = qint64(roundHalfEven(double(sw) - textWidth)) / 2;
    // With sh 20 and lineHeight 15.5, 4.5 rounds to 4 and halves to y = 2. A caption taller than
    // the bar gives a negative value: -5 halves to -2.
    const auto y = qint64(roundHalfEven(double(sh) - lineHeight)) / 2;
    return QPoint(int(x), int(y));
}

std::optional<qint32> valueAtPoint(qint32 orientation, double x, double y, int sw, int sh, qint32 min,
                                   qint32 max, qint32 range) {
    // raw stays 0 for an unknown orientation, so the result is then 0 clamped into [min, max].
    double raw = 0.0;
    if (orientation == kOrientationHorizontal) {
        if (sw == 0) {
            return std::nullopt;
        }
        // Maps x across sw onto the range: x 50 of sw 200, with range 120 and min 10, gives 40.
        raw = x / sw * range + min;
    } else if (orientation == kOrientationVertical) {
        if (sh == 0) {
            return std::nullopt;
        }
        // Measured from the bottom edge, so y = sh gives min and y = 0 gives min + range.
        raw = (sh - y) / sh * range + min;
    }
    const auto rounded = ToInt32(raw);
    if (!rounded) {
        return std::nullopt;
    }
    // Clamping comes after the qint32 check, so a raw value beyond qint32 gives nullopt instead of
    // being clamped.
    if (*rounded < min) {
        return min;
    }
    if (*rounded > max) {
        return max;
    }
    return *rounded;
}

// Moves by exactly one, so reaching a target takes one call per unit; an equal value comes back
// unchanged.
qint32 stepToward(qint32 value, qint32 target) {
    if (value < target) {
        return value + 1;
    }
    if (value > target) {
        return value - 1;
    }
    return value;
}

QSize forcedSize(const QSize& backPicture, const QSize& background) {
    // A back picture that is invalid or has a zero side falls through to the background; an
    // invalid background gives 0 x 0.
    if (backPicture.isValid() && !backPicture.isEmpty()) {
        return backPicture;
    }
    return background.isValid() ? background : QSize(0, 0);
}

} // namespace ProgressBarGeometry
