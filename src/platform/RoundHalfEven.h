#pragma once

#include <cmath>

// Floating point to integer conversions of the program round to the nearest integer and send halves
// to the even neighbour (2.5 -> 2, 3.5 -> 4, -2.5 -> -2), whatever the FPU's rounding mode is.
inline double roundHalfEven(double x) {
    const double down = std::floor(x);
    const double diff = x - down;
    if (diff < 0.5) {
        return down;
    }
    if (diff > 0.5) {
        return down + 1.0;
    }
    return std::fmod(down, 2.0) == 0.0 ? down : down + 1.0;
}

inline int roundHalfEvenToInt(double x) {
    return static_cast<int>(roundHalfEven(x));
}
