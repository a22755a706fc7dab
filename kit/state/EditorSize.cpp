#include "kit/state/EditorSize.h"

#include <cmath>
#include <limits>

namespace kit {

std::uint32_t pixelLength(double logical, double zoom) {
    constexpr auto kMost = std::numeric_limits<std::uint32_t>::max();
    const double p = logical * zoom;
    if (!(p > 0.0)) return 0;
    if (p >= static_cast<double>(kMost)) return kMost;
    return static_cast<std::uint32_t>(std::llround(p));
}

} // namespace kit
