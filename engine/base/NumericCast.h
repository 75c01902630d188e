#pragma once

#include <cmath>
#include <limits>

namespace eng {

// A real number as an integer type, truncated toward zero and held to the type's range: values
// beyond it answer the nearest end and NaN answers `fallback`. A plain cast of such a value is
// undefined behaviour; file input (layouts, particles, timelines, tables) can hold any number.
template <typename Int>
Int clampToInt(double value, Int fallback = 0) {
    if (std::isnan(value)) return fallback;
    constexpr double lowest = static_cast<double>(std::numeric_limits<Int>::lowest());
    constexpr double highest = static_cast<double>(std::numeric_limits<Int>::max());
    if (value <= lowest) return std::numeric_limits<Int>::lowest();
    // `highest` may round up to a power of two just past the range, so the test is >=.
    if (value >= highest) return std::numeric_limits<Int>::max();
    return static_cast<Int>(value);
}

}  // namespace eng
