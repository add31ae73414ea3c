/*
 * Picks the scale at which the box's largest window still fits the screen, and removes Qt scale
 * variables outside the accepted range. fitting() only ever lowers a device ratio above 1. The two
 * sane checks feed dropUnusableScales(), which must run before Qt reads the environment.
 */
#include "drawing/WindowScale.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace WindowScale {

double fitting(double deviceRatio, QSize available, QSize largest) {
    // A ratio of 1 or less, or an empty size, comes back unchanged because there is nothing to
    // shrink.
    if (deviceRatio <= 1.0 || available.isEmpty() || largest.isEmpty()) {
        return deviceRatio;
    }
    // Worked example: 1366 × 768 available, 800 × 600 largest and ratio 2 give min(1.7075, 1.28) =
    // 1.28, which is below 2, so 1.28 is returned.
    const double fits =
        std::min(double(available.width()) / largest.width(), double(available.height()) / largest.height());
    if (fits >= deviceRatio) {
        return deviceRatio;
    }
    // Whole hundredths rounded down, so the rounded window never ends a pixel past the screen.
    return std::max(1.0, std::floor(fits * 100.0 + 1e-9) / 100.0);
}

bool saneFactor(const QString& text) {
    bool ok = false;
    const double factor = text.trimmed().toDouble(&ok);
    return ok && std::isfinite(factor) && factor >= kSmallestAsked && factor <= kLargestAsked;
}

bool saneScreenFactors(const QString& text) {
    const QStringList entries = text.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    return !entries.isEmpty() && std::all_of(entries.cbegin(), entries.cend(), [](const QString& entry) {
        const qsizetype equals = entry.indexOf(QLatin1Char('='));
        // An entry with no '=' is a bare factor, and one starting with '=' has no screen name and
        // fails. A text of only separators such as ";;" splits into no entries and fails.
        return (equals != 0) && saneFactor(equals < 0 ? entry : entry.mid(equals + 1));
    });
}

QStringList dropUnusableScales() {
    QStringList lines;
    const auto drop = [&lines](const char* name, bool (*sane)(const QString&)) {
        if (!qEnvironmentVariableIsSet(name)) {
            return;
        }
        const QString value = qEnvironmentVariable(name);
        // An unset or blank variable is left alone. Only a set value that fails its check is
        // removed and reported, quoting at most 80 characters of it.
        if (value.trimmed().isEmpty() || sane(value)) {
            return;
        }
        qunsetenv(name);
        lines << QStringLiteral("%1=%2 is ignored: a scale runs from %3 to %4")
                     .arg(QString::fromLatin1(name), value.left(80))
                     .arg(kSmallestAsked)
                     .arg(kLargestAsked);
    };
    drop("QT_SCALE_FACTOR", saneFactor);
    drop("QT_SCREEN_SCALE_FACTORS", saneScreenFactors);
    return lines;
}

} // namespace WindowScale
