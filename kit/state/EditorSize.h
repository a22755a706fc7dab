#pragma once
#include <cstdint>

namespace kit {

// A logical length shown at a zoom: lround(logical x zoom) pixels, half away from zero.
// Every size the host or the window sees is computed here, so no two paths can disagree
// (880 x 1.15 is 1011.999... in double: truncating would give 1011, rounding 1012).
// Nothing below 0 (and a NaN) gives 0; anything beyond the unsigned range saturates.
std::uint32_t pixelLength(double logical, double zoom);

} // namespace kit
