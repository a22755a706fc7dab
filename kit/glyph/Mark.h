#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "kit/brand/MarkPath.h"
#include "kit/glyph/Pen.h"
#include "nanovg.h"

namespace kit::glyph {

struct MarkRect {
    float x, y, width, height;
};

// One stroke of the mark picture: sixteen faint wide strokes build the halo under the core.
struct MarkStroke {
    float width;
    float alpha;
};
std::array<MarkStroke, 17> markStrokes();

// Maps every command's unit points into the rectangle and hands them to the pen.
void tracePath(const MarkPath& path, MarkRect rect, Pen& pen);
// The mark as a glowing stroke, line width 0.08 of the rectangle's width.
void drawMark(NVGcontext* vg, const MarkPath& path, MarkRect rect, NVGcolor colour, float glow);
// The mark for a 256 x 256 picture.
void drawMarkImage(NVGcontext* vg, const MarkPath& path, NVGcolor colour);
// The 256 x 256 picture as an SVG document; colour is 0x00RRGGBB.
std::string markSvg(const MarkPath& path, std::uint32_t colour);

} // namespace kit::glyph
