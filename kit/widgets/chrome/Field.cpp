/*
 * Draws a panel with a two-digit number and a title in its top row, and works out the area left
 * below for contents. The number is turned into text once, in the constructor.
 */
#include "kit/widgets/chrome/Field.h"

#include <cstdio>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {
namespace {

std::string twoDigits(int number) {
    char buffer[16];
    std::snprintf(buffer, sizeof buffer, "%02d", number);
    return buffer;
}

} // namespace

Field::Field(Rect rect, std::string_view title, int number) : Widget(rect), title_(title), number_(twoDigits(number)) {}

// The height loses 26 at the top and 8 at the bottom: a 100 by 100 panel at the origin gives {8,
// 26, 84, 66}.
Rect Field::innerArea(Rect r) { return {r.x + 8.0f, r.y + 26.0f, r.width - 16.0f, r.height - 34.0f}; }

bool Field::acceptsPointer() const { return false; }

void Field::draw(NVGcontext* vg) {
    const Rect& r = rect();
    roundedRectPath(vg, r, 4.0f);
    nvgFillColor(vg, colour(kPanel));
    nvgFill(vg);
    drawCaption(vg, r.x + 8.0f, r.y + 13.0f, number_, paletteColour(&Palette::accentText), kAlignLeft + kAlignMiddle);
    drawCaption(vg, r.x + 8.0f + captionWidth(vg, number_) + 8.0f, r.y + 13.0f, title_, colour(kTextDim),
                kAlignLeft + kAlignMiddle);
}

} // namespace kit::ui
