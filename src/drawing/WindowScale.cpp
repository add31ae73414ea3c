#include "drawing/WindowScale.h"

#include <algorithm>
#include <cmath>

namespace WindowScale {

double fitting(double deviceRatio, QSize available, QSize largest) {
    if (deviceRatio <= 1.0 || available.isEmpty() || largest.isEmpty()) {
        return deviceRatio;
    }
    const double fits =
        std::min(double(available.width()) / largest.width(), double(available.height()) / largest.height());
    if (fits >= deviceRatio) {
        return deviceRatio;
    }
    // Whole hundredths rounded down, so the rounded window never ends a pixel past the screen.
    return std::max(1.0, std::floor(fits * 100.0 + 1e-9) / 100.0);
}

} // namespace WindowScale
