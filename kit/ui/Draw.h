#pragma once
#include <string>
#include <string_view>

#include "kit/ui/Geometry.h"
#include "nanovg.h"

// The drawing helpers every widget shares. All sizes are logical units; each helper leaves
// the text letter spacing at 0.
namespace kit::ui {

// The radius actually used for a rounded rectangle: never more than half a side.
float clampedRadius(Rect r, float radius);
void roundedRectPath(NVGcontext* vg, Rect r, float radius);
// The face of a key cap: the rectangle 2 units shorter at the bottom.
Rect rowRect(Rect r);
void drawKeyCap(NVGcontext* vg, Rect r, NVGcolor face);
void drawButton(NVGcontext* vg, Rect r, std::string_view label, bool active, bool hovered);
void drawIndicator(NVGcontext* vg, Point centre, bool lit);

std::string upperCase(std::string_view text);
float captionWidth(NVGcontext* vg, std::string_view text);
void drawCaption(NVGcontext* vg, float x, float y, std::string_view text, NVGcolor colour, int align);
float textWidth(NVGcontext* vg, std::string_view text, const char* font, float size, float letterSpacing);
// Draws the text aligned at (x, y) and returns its horizontal advance, whatever the alignment.
float drawText(NVGcontext* vg, float x, float y, std::string_view text, const char* font, float size, NVGcolor colour,
               int align, float letterSpacing);

// One stroke of the glow: its width factor and alpha; glow 0 gives only the core stroke.
struct GlowPass {
    float widthFactor;
    float alpha; // negative: the colour's own alpha
};
// The passes glowStroke makes, widest first; returns how many (1 or 3).
int glowPasses(float glow, GlowPass out[3]);
// Strokes the current path with a halo that grows with glow (0 to 1).
void glowStroke(NVGcontext* vg, NVGcolor colour, float width, float glow);

} // namespace kit::ui
