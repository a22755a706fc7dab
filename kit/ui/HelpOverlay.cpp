/*
 * Draws the help layer: it darkens the area below the header, rings the widgets that carry help,
 * then places and fills one card. The card shows the help of root.helpTarget, or the product's
 * title, text and hint when that is null. The texts are measured before the card is drawn, because
 * their height decides both its background and, through helpCardPosition, its place.
 */
#include "kit/ui/HelpOverlay.h"

#include <algorithm>
#include <string>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/brand/Palette.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"

namespace kit::ui {
namespace {

constexpr float kHeaderHeight = 48.0f;

// Measures with the context's current font, size and line height, so setHelpFont has to run first.
float wrappedHeight(NVGcontext* vg, const std::string& text) {
    float bounds[4] = {0, 0, 0, 0};
    nvgTextBoxBounds(vg, 0.0f, 0.0f, kHelpWrapWidth, text.data(), text.data() + text.size(), bounds);
    return bounds[3] - bounds[1];
}

void setHelpFont(NVGcontext* vg) {
    nvgFontFace(vg, kHelpStyle.font);
    nvgFontSize(vg, kHelpStyle.size);
    nvgTextLineHeight(vg, kHelpLineHeight);
    nvgTextAlign(vg, kAlignLeft + kAlignTop);
}

} // namespace

Point helpCardPosition(Point size, const Rect* target, float v) {
    float x;
    float y;
    if (!target) {
        x = (size.x - kHelpCardWidth) / 2.0f;
        y = 64.0f;
    } else {
        x = target->x + target->width / 2.0f - kHelpCardWidth / 2.0f;
        y = target->y + target->height + 10.0f;
        // In an editor 600 high, an 80-unit card for a target at y 540 and 20 high would start at
        // 570 and end past 592, so it goes above, at 540 - 10 - 80 = 450.
        if (y + v > size.y - 8.0f) y = target->y - 10.0f - v;
    }
    // 278 is the card's 270 plus a margin of 8, and 56 leaves 8 units below the 48-unit header.
    x = x > size.x - 278.0f ? size.x - 278.0f : std::max(x, 8.0f);
    y = y > size.y - 8.0f - v ? size.y - 8.0f - v : std::max(y, 56.0f);
    return {x, y};
}

void drawHelpOverlay(NVGcontext* vg, const WidgetRoot& root) {
    const Point size = root.size();
    nvgBeginPath(vg);
    nvgRect(vg, 0.0f, kHeaderHeight, size.x, size.y - kHeaderHeight);
    nvgFillColor(vg, withAlpha(colour(kWell), 0.62f));
    nvgFill(vg);

    for (const auto& w : root.widgets()) {
        if (!w->help().present) continue;
        const bool target = w.get() == root.helpTarget;
        const float m = target ? 2.0f : 1.0f;
        const Rect& r = w->rect();
        // A stroke is centred on its path, so moving out by half its width keeps the ring's inner
        // edge 3 units from the widget at either thickness.
        roundedRectPath(vg, {r.x - 3.0f - m / 2.0f, r.y - 3.0f - m / 2.0f, r.width + 6.0f + m, r.height + 6.0f + m},
                        4.0f);
        nvgStrokeWidth(vg, m);
        nvgStrokeColor(vg, target ? paletteColour(&Palette::accentHover) : withAlpha(paletteColour(&Palette::accent), 0.55f));
        nvgStroke(vg);
    }

    const Widget* target = root.helpTarget;
    HelpText text;
    if (target) {
        text = target->help();
    } else {
        text.title = root.productTitle;
        text.body = root.productHelp;
    }
    const std::string hint = kHelpHint;

    setHelpFont(vg);
    const float bh = wrappedHeight(vg, text.body);
    const float hh = target ? 0.0f : wrappedHeight(vg, hint);
    // 43 is the 31 units above the body plus 12 below the last text. A 30-unit body with a 15-unit
    // hint gives 30 + 43 + 25 = 98, the hint running from 71 to 86.
    const float v = bh + 43.0f + (target ? 0.0f : hh + 10.0f);
    const Point card = helpCardPosition(size, target ? &target->rect() : nullptr, v);
    const float x = card.x;
    const float y = card.y;

    roundedRectPath(vg, {x, y, kHelpCardWidth, v}, 4.0f);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);
    roundedRectPath(vg, {x + 0.5f, y + 0.5f, kHelpCardWidth - 1.0f, v - 1.0f}, 4.0f);
    nvgStrokeColor(vg, colour(kRule));
    nvgStrokeWidth(vg, 1.0f);
    nvgStroke(vg);

    drawCaption(vg, x + kHelpCardMargin, y + 12.0f, text.title, paletteColour(&Palette::accentText), kAlignLeft + kAlignTop);
    if (!target) {
        if (!root.versionText.empty())
            drawCaption(vg, x + kHelpCardMargin + captionWidth(vg, text.title) + 8.0f, y + 12.0f, root.versionText,
                        colour(kTextDim), kAlignLeft + kAlignTop);
        if (!root.creditText.empty())
            drawCaption(vg, x + kHelpCardWidth - kHelpCardMargin, y + 12.0f, root.creditText, colour(kTextDim),
                        kAlignRight + kAlignTop);
    }

    // The captions left their own font, size and alignment in the context.
    setHelpFont(vg);
    nvgFillColor(vg, colour(kTextBright));
    nvgTextBox(vg, x + kHelpCardMargin, y + 31.0f, kHelpWrapWidth, text.body.data(), text.body.data() + text.body.size());
    if (!target) {
        nvgFillColor(vg, colour(kTextDim));
        nvgTextBox(vg, x + kHelpCardMargin, y + 31.0f + bh + 10.0f, kHelpWrapWidth, hint.data(),
                   hint.data() + hint.size());
    }
    // Line height stays in the context and would change the spacing of text boxes drawn later.
    nvgTextLineHeight(vg, 1.0f);
}

} // namespace kit::ui
