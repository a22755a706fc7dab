/*
 * Keeps editor sides within range on their way from a stored number to a window size in pixels,
 * with each conversion guarded before it narrows.
 */
#include "kit/state/EditorSize.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

float storedEditorSide(double v) {
    if (!std::isfinite(v)) return static_cast<float>(v);
    constexpr double kMost = std::numeric_limits<float>::max();
    return static_cast<float>(std::clamp(v, -kMost, kMost));
}

float usableEditorSide(float stored, float fallback) {
    if (!std::isfinite(stored)) return fallback;
    return std::min(stored, kMaxEditorSide);
}

std::uint32_t pixelLength(double logical, double zoom) {
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    const double p = logical * zoom;
    // Written as a negation so that a NaN, which fails every comparison, also ends here.
    if (!(p > 0.0)) return 0;
    // Tested before rounding, so that what reaches llround fits the result type.
    if (p >= static_cast<double>(kMost)) return kMost;
    return static_cast<std::uint32_t>(std::llround(p));
}

} // namespace kit
