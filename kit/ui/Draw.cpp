/*
 * Draws the shapes and text that buttons, menus and the help card are built from. Each call sets
 * the font, fill or stroke it needs on the NanoVG context and leaves them changed, apart from
 * letter spacing, so a caller sets its own again afterwards. Captions are upper-cased before both
 * measuring and drawing, so captionWidth matches what drawCaption puts on screen.
 */
#include "kit/ui/Draw.h"

#include <algorithm>

#include "kit/ui/Colours.h"
#include "kit/brand/Palette.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {
float clampedRadius(Rect r, float radius) { return std::min({radius, r.width * 0.5f, r.height * 0.5f}); }

void roundedRectPath(NVGcontext* vg, Rect r, float radius) {
    nvgBeginPath(vg);
    nvgRoundedRect(vg, r.x, r.y, r.width, r.height, clampedRadius(r, radius));
}

Rect rowRect(Rect r) { return {r.x, r.y, r.width, r.height - 2.0f}; }

void drawKeyCap(NVGcontext* vg, Rect r, NVGcolor face) {
    roundedRectPath(vg, r, 3.0f);
    nvgFillColor(vg, lipColour());
    nvgFill(vg);
    // Filled second: the lip covers the whole rectangle, and this shorter face leaves its bottom 2
    // units showing.
    roundedRectPath(vg, rowRect(r), 3.0f);
    nvgFillColor(vg, face);
    nvgFill(vg);
}

void drawButton(NVGcontext* vg, Rect r, std::string_view label, bool active, bool hovered) {
    const NVGcolor face = active ? paletteColour(&Palette::accent, kTextDim) : colour(hovered ? kKeyHover : kKeyFace);
    drawKeyCap(vg, r, face);
    // The label is centred on the face, not on the whole cap: a button 20 high has a face of 18,
    // so the text sits 9 below the top.
    const Rect f = rowRect(r);
    const NVGcolor text =
        active ? paletteColour(&Palette::onAccent, kBackground) : colour(hovered ? kTextBright : kTextDim);
    drawCaption(vg, f.x + f.width * 0.5f, f.y + f.height * 0.5f, label, text, kAlignCentre + kAlignMiddle);
}

void drawIndicator(NVGcontext* vg, Point c, bool lit) {
    if (lit) {
        // The halo fades from alpha 0.45 at the dot's edge to 0 at radius 10, so a lit indicator
        // needs 10 units around its centre where an unlit one needs 4.
        const NVGcolor accent = paletteColour(&Palette::accent, kTextDim);
        nvgBeginPath(vg);
        nvgCircle(vg, c.x, c.y, 10.0f);
        nvgFillPaint(vg, nvgRadialGradient(vg, c.x, c.y, 4.0f, 10.0f, withAlpha(accent, 0.45f), withAlpha(accent, 0.0f)));
        nvgFill(vg);
        nvgBeginPath(vg);
        nvgCircle(vg, c.x, c.y, 4.0f);
        nvgFillColor(vg, accent);
        nvgFill(vg);
        return;
    }
    nvgBeginPath(vg);
    nvgCircle(vg, c.x, c.y, 4.0f);
    nvgFillColor(vg, paletteColour(&Palette::accentDim, kRule));
    nvgFill(vg);
}

// Changes ASCII a to z only; the bytes of multi-byte UTF-8 characters lie outside that range and
// pass through unaltered.
std::string upperCase(std::string_view text) {
    std::string s(text);
    for (char& ch : s)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    return s;
}

float textWidth(NVGcontext* vg, std::string_view text, const char* font, float size, float letterSpacing) {
    nvgFontFace(vg, font);
    nvgFontSize(vg, size);
    nvgTextLetterSpacing(vg, letterSpacing);
    const float w = nvgTextBounds(vg, 0.0f, 0.0f, text.data(), text.data() + text.size(), nullptr);
    nvgTextLetterSpacing(vg, 0.0f);
    return w;
}

float drawText(NVGcontext* vg, float x, float y, std::string_view text, const char* font, float size, NVGcolor colour,
               int align, float letterSpacing) {
    nvgFontFace(vg, font);
    nvgFontSize(vg, size);
    nvgTextLetterSpacing(vg, letterSpacing);
    nvgFillColor(vg, colour);
    nvgTextAlign(vg, align);
    // nvgText answers where the text ends, which depends on the alignment; the advance
    // does not, so it is measured.
    const float advance = nvgTextBounds(vg, 0.0f, 0.0f, text.data(), text.data() + text.size(), nullptr);
    nvgText(vg, x, y, text.data(), text.data() + text.size());
    nvgTextLetterSpacing(vg, 0.0f);
    return advance;
}

float captionWidth(NVGcontext* vg, std::string_view text) {
    return textWidth(vg, upperCase(text), kCaptionStyle.font, kCaptionStyle.size, kCaptionStyle.letterSpacing);
}

void drawCaption(NVGcontext* vg, float x, float y, std::string_view text, NVGcolor colour, int align) {
    drawText(vg, x, y, upperCase(text), kCaptionStyle.font, kCaptionStyle.size, colour, align,
             kCaptionStyle.letterSpacing);
}

int glowPasses(float glow, GlowPass out[3]) {
    int n = 0;
    if (glow > 0.0f) {
        // At glow 0.5 the two halo strokes are 5 and 2.5 times the width, with alpha 0.035 and
        // 0.1.
        out[n++] = {8.0f * glow + 1.0f, 0.07f * glow};
        out[n++] = {3.0f * glow + 1.0f, 0.2f * glow};
    }
    out[n++] = {1.0f, -1.0f};
    return n;
}

void glowStroke(NVGcontext* vg, NVGcolor c, float width, float glow) {
    GlowPass passes[3];
    const int n = glowPasses(glow, passes);
    // nvgStroke keeps the current path, so one path serves all passes. A halo replaces the
    // colour's own alpha, and the core goes last so that it lies on top.
    for (int i = 0; i < n; ++i) {
        nvgStrokeWidth(vg, passes[i].widthFactor * width);
        nvgStrokeColor(vg, passes[i].alpha < 0.0f ? c : withAlpha(c, passes[i].alpha));
        nvgStroke(vg);
    }
}

} // namespace kit::ui
