/*
 * Turns one mark path, given in unit coordinates, into strokes on screen, a picture or an SVG
 * document. tracePath does the mapping for all three and feeds a Pen, which either extends the
 * NanoVG path or collects SVG data. drawMarkImage and markSvg share the rectangle and the stroke
 * list, so a change to either alters both pictures alike.
 */
#include "kit/glyph/Mark.h"

#include "kit/glyph/NanoVgPen.h"
#include "kit/glyph/SvgPen.h"
#include "kit/ui/Draw.h"
#include "kit/ui/FixedNumber.h"

namespace kit::glyph {
namespace {

constexpr int kImageSize = 256;
// Leaves 32 units free on each side of the 256: 32 + 192 + 32.
constexpr MarkRect kImageRect{32.0f, 32.0f, 192.0f, 192.0f};

// Six lower-case hexadecimal digits, as "%06x" writes the colour's low 24 bits.
std::string hexColour(std::uint32_t colour) {
    std::string digits(6, '0');
    std::uint32_t v = colour & 0xFFFFFFu;
    // Fills from the last digit back, four bits a step, so leading zeros stay: 0x00ff80 gives
    // "00ff80".
    for (int i = 5; i >= 0; --i, v >>= 4) digits[static_cast<std::size_t>(i)] = "0123456789abcdef"[v & 0xFu];
    return digits;
}

} // namespace

void SvgPen::command(char letter, std::initializer_list<PenPoint> points) {
    if (!data_.empty()) data_ += ' ';
    data_ += letter;
    for (const PenPoint& p : points) {
        data_ += ' ';
        data_ += ui::fixedNumber(p.x, 2);
        data_ += ' ';
        data_ += ui::fixedNumber(p.y, 2);
    }
}

std::array<MarkStroke, 17> markStrokes() {
    std::array<MarkStroke, 17> s{};
    // Widths fall from 72.96 (i = 0) to 18.96 (i = 15). Widest comes first, and the overlapping
    // layers add up towards the middle, where sixteen at 0.05 cover about 0.56.
    for (int i = 0; i < 16; ++i) s[i] = {(1.0f - static_cast<float>(i) / 16.0f) * 57.6f + 15.36f, 0.05f};
    // The opaque core goes last, on top; 15.36 is 0.08 of the 192-unit rectangle, the same ratio
    // as in drawMark.
    s[16] = {15.36f, 1.0f};
    return s;
}

void tracePath(const MarkPath& path, MarkRect r, Pen& pen) {
    // In the picture's rectangle u = 0.5 lands at 32 + 192 * 0.5 = 128. Nothing is clamped, so
    // values outside 0 to 1 fall outside the rectangle.
    auto map = [&](float u, float v) { return PenPoint{r.x + r.width * u, r.y + r.height * v}; };
    for (std::size_t i = 0; i < path.count; ++i) {
        const MarkCommand& c = path.commands[i];
        switch (c.kind) {
        case static_cast<std::uint8_t>(MarkKind::MoveTo): pen.moveTo(map(c.x, c.y)); break;
        case static_cast<std::uint8_t>(MarkKind::LineTo): pen.lineTo(map(c.x, c.y)); break;
        case static_cast<std::uint8_t>(MarkKind::QuadTo): pen.quadTo(map(c.c1x, c.c1y), map(c.x, c.y)); break;
        case static_cast<std::uint8_t>(MarkKind::CubicTo):
            pen.cubicTo(map(c.c1x, c.c1y), map(c.c2x, c.c2y), map(c.x, c.y));
            break;
        // A command of unknown kind is skipped and the path goes on from the previous point.
        default: break;
        }
    }
}

void drawMark(NVGcontext* vg, const MarkPath& path, MarkRect rect, NVGcolor colour, float glow) {
    nvgSave(vg);
    nvgBeginPath(vg);
    NanoVgPen pen(vg);
    tracePath(path, rect, pen);
    nvgLineCap(vg, NVG_ROUND);
    nvgLineJoin(vg, NVG_ROUND);
    ui::glowStroke(vg, colour, rect.width * 0.08f, glow);
    nvgRestore(vg);
}

void drawMarkImage(NVGcontext* vg, const MarkPath& path, NVGcolor colour) {
    nvgSave(vg);
    nvgBeginPath(vg);
    NanoVgPen pen(vg);
    tracePath(path, kImageRect, pen);
    nvgLineCap(vg, NVG_ROUND);
    nvgLineJoin(vg, NVG_ROUND);
    // nvgStroke keeps the current path, so tracing it once serves all seventeen strokes.
    for (const MarkStroke& s : markStrokes()) {
        nvgStrokeWidth(vg, s.width);
        nvgStrokeColor(vg, nvgTransRGBAf(colour, s.alpha));
        nvgStroke(vg);
    }
    nvgRestore(vg);
}

std::string markSvg(const MarkPath& path, std::uint32_t colour) {
    SvgPen pen;
    tracePath(path, kImageRect, pen);
    const std::string& d = pen.data();
    std::string svg = "<svg xmlns=\"http://www.w3.org/2000/svg\"";
    const std::string size = std::to_string(kImageSize);
    svg += " width=\"" + size + "\" height=\"" + size + "\" viewBox=\"0 0 " + size + " " + size + "\">\n";
    svg += "<g fill=\"none\" stroke=\"#" + hexColour(colour) +
           "\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n";
    for (const MarkStroke& s : markStrokes()) {
        svg += "<path ";
        svg += "stroke-width=\"" + ui::fixedNumber(s.width, 2) + "\" stroke-opacity=\"" +
               ui::fixedNumber(s.alpha, 3) + "\"";
        svg += " d=\"";
        svg += d;
        svg += "\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace kit::glyph
