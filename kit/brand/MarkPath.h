#pragma once
#include <cstddef>
#include <cstdint>

namespace kit::glyph {

enum class MarkKind : std::uint8_t { MoveTo = 0, LineTo = 1, QuadTo = 2, CubicTo = 3 };

// One command in unit coordinates (0..1 spanning the target rectangle, y down).
// Points a kind does not use are zero; commands of an unknown kind are skipped.
struct MarkCommand {
    std::uint8_t kind = 0;
    float x = 0, y = 0;   // end point
    float c1x = 0, c1y = 0;
    float c2x = 0, c2y = 0;
};

struct MarkPath {
    const MarkCommand* commands = nullptr;
    std::size_t count = 0;
};

} // namespace kit::glyph
