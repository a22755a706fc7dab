#pragma once
#include <cstdint>

namespace kit {

// The largest editor side the window uses, in logical units. At the largest zoom (3) that
// is 12288 pixels, inside the viewport and framebuffer limits of common OpenGL drivers,
// and a snapshot frame of that size needs at most 12288 x 12288 x 4 bytes (576 MiB).
inline constexpr float kMaxEditorSide = 4096.0f;

// A side read from a state text, as the editor settings hold it (a float). Finite values
// beyond float range are limited to it first, since narrowing them is undefined; NaN and
// the infinities are kept as read.
float storedEditorSide(double v);

// The side the window uses for a stored side: NaN and the infinities count as absent and
// give the fallback (the product's default); a larger side is limited to kMaxEditorSide.
// The stored setting itself stays as it was read.
float usableEditorSide(float stored, float fallback);

// A logical length shown at a zoom: lround(logical x zoom) pixels, half away from zero.
// Every size the host or the window sees is computed here, so no two paths can disagree
// (880 x 1.15 is 1011.999... in double: truncating would give 1011, rounding 1012).
// Nothing below 0 (and a NaN) gives 0; anything beyond the unsigned range saturates.
std::uint32_t pixelLength(double logical, double zoom);

} // namespace kit
