/*
 * Draws the editor's top bar and handles the presses on its two buttons. The button rectangles are
 * computed afresh from the widget's rectangle by the same methods for drawing, hovering and
 * pressing, so what is seen and what is hit agree. Brand texts come from the look port and the
 * zoom from the settings port at each draw, while help mode lives in the widget root; the header
 * itself keeps just the last hover and press points.
 */
#include "kit/widgets/chrome/Header.h"

#include <cstdio>
#include <string_view>

#include "kit/glyph/Mark.h"
#include "kit/plugin/EditorSettingsPort.h"
#include "kit/plugin/LookPort.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"

namespace kit::ui {
namespace {

// Must stay ascending: nextZoom takes the first step that is large enough.
constexpr double kZoomSteps[] = {0.75, 1.0, 1.5, 2.0};
constexpr float kMargin = 16.0f;
constexpr float kMarkSize = 24.0f;
constexpr float kButtonHeight = 32.0f;
constexpr float kHelpWidth = 32.0f;
constexpr float kZoomWidth = 56.0f;
constexpr float kButtonGap = 8.0f;

} // namespace

Header::Header(EditorSettingsPort& settings, const LookPort& look, WidgetRoot& root, Rect rect)
    : Widget(rect), settings_(settings), look_(look), root_(root) {}

// The 0.01 margin absorbs rounding: 0.995 counts as 1.0 and goes on to 1.5. From 2.0 no step is
// left, so it wraps to 0.75.
double Header::nextZoom(double z) {
    for (double step : kZoomSteps)
        if (step > z + 0.01) return step;
    return kZoomSteps[0];
}

Rect Header::markRect() const {
    const Rect& r = rect();
    return {r.x + kMargin, r.y + r.height / 2.0f - kMarkSize / 2.0f, kMarkSize, kMarkSize};
}

// Placed from the right edge, past the zoom button: in a bar 800 wide at x 0, zoom starts at 728
// and help at 688, ending 8 before it.
Rect Header::helpButton() const {
    const Rect& r = rect();
    return {r.x + r.width - kMargin - kZoomWidth - kButtonGap - kHelpWidth, r.y + (r.height - kButtonHeight) / 2.0f,
            kHelpWidth, kButtonHeight};
}

Rect Header::zoomButton() const {
    const Rect& r = rect();
    return {r.x + r.width - kMargin - kZoomWidth, r.y + (r.height - kButtonHeight) / 2.0f, kZoomWidth, kButtonHeight};
}

std::string Header::makerTitle() const { return std::string(look_.brand().makerTitle); }

std::string Header::creditLine() const { return std::string(look_.brand().creditLine); }

std::string Header::productName() const {
    const clap_plugin_descriptor* d = look_.descriptor();
    // A missing descriptor or name becomes an empty string, since a string_view must not be built
    // from a null pointer.
    const std::string_view name = d && d->name ? d->name : "";
    const std::string_view prefix = look_.brand().namePrefix;
    if (!prefix.empty() && name.starts_with(prefix)) return std::string(name.substr(prefix.size()));
    return std::string(name);
}

// hoverPoint_ keeps its last value after the pointer has left, so hovered() has to be tested too.
bool Header::hoveredIn(Rect button) const { return hovered() && button.contains(hoverPoint_); }

void Header::hover(Point pos) { hoverPoint_ = pos; }

void Header::press(Point pos, bool) {
    // Kept for doubleClick, which is given no position and repeats the press here.
    lastPress_ = pos;
    if (helpButton().contains(pos)) {
        root_.helpMode = !root_.helpMode;
        // Dropped on switching either way, so no target from the previous mode lingers.
        root_.helpTarget = nullptr;
        root_.closePopup();
    } else if (zoomButton().contains(pos)) {
        settings_.setZoom(nextZoom(settings_.editorSettings().zoom));
    }
}

void Header::doubleClick() { press(lastPress_, false); }

void Header::draw(NVGcontext* vg) {
    const Rect& r = rect();
    const float cy = r.y + r.height / 2.0f;
    nvgBeginPath(vg);
    nvgMoveTo(vg, r.x, r.y + r.height - 0.5f);
    nvgLineTo(vg, r.x + r.width, r.y + r.height - 0.5f);
    nvgStrokeColor(vg, colour(kRule));
    nvgStrokeWidth(vg, 1.0f);
    nvgStroke(vg);

    const Rect m = markRect();
    glyph::drawMark(vg, look_.brand().mark, {m.x, m.y, m.width, m.height}, paletteColour(&Palette::accent), 0.5f);

    const std::string credit = creditLine();
    const float tx = r.x + kMargin + kMarkSize + 10.0f;
    // With a credit line the title moves up 6 to make room for it, 9 below the centre; without one
    // it sits on the centre.
    const float titleRow = credit.empty() ? cy : cy - 6.0f;
    const std::string maker = makerTitle();
    const TextStyle& t = kTitleStyle;
    drawText(vg, tx, titleRow, maker, t.font, t.size, colour(kTextDim), kAlignLeft + kAlignMiddle, t.letterSpacing);
    const float tw = textWidth(vg, maker, t.font, t.size, t.letterSpacing);
    drawText(vg, tx + tw + 10.0f, titleRow, upperCase(productName()), t.font, t.size,
             paletteColour(&Palette::accentText), kAlignLeft + kAlignMiddle, t.letterSpacing);
    if (!credit.empty()) {
        const TextStyle& c = kCreditStyle;
        drawText(vg, tx, cy + 9.0f, upperCase(credit), c.font, c.size, colour(kTextDim), kAlignLeft + kAlignMiddle,
                 c.letterSpacing);
    }

    drawButton(vg, helpButton(), "?", root_.helpMode, hoveredIn(helpButton()));
    char zoom[32];
    std::snprintf(zoom, sizeof zoom, "%.0f %%", settings_.editorSettings().zoom * 100.0);
    drawButton(vg, zoomButton(), zoom, false, hoveredIn(zoomButton()));
}

} // namespace kit::ui
