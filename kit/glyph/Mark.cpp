#include "kit/glyph/Mark.h"

#include <cstdio>

#include "kit/glyph/NanoVgPen.h"
#include "kit/glyph/SvgPen.h"
#include "kit/ui/Draw.h"

namespace kit::glyph {
namespace {

constexpr MarkRect kImageRect{32.0f, 32.0f, 192.0f, 192.0f};

template <class... Args>
std::string format(const char* fmt, Args... args) {
    char buffer[256];
    const int n = std::snprintf(buffer, sizeof buffer, fmt, args...);
    return n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : std::string();
}

} // namespace

void SvgPen::command(char letter, std::initializer_list<PenPoint> points) {
    if (!data_.empty()) data_ += ' ';
    data_ += letter;
    for (const PenPoint& p : points) data_ += format(" %.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
}

std::array<MarkStroke, 17> markStrokes() {
    std::array<MarkStroke, 17> s{};
    for (int i = 0; i < 16; ++i) s[i] = {(1.0f - static_cast<float>(i) / 16.0f) * 57.6f + 15.36f, 0.05f};
    s[16] = {15.36f, 1.0f};
    return s;
}

void tracePath(const MarkPath& path, MarkRect r, Pen& pen) {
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
    svg += format(" width=\"%d\" height=\"%d\" viewBox=\"0 0 %d %d\">\n", 256, 256, 256, 256);
    svg += format("<g fill=\"none\" stroke=\"#%06x\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n",
                  static_cast<unsigned>(colour & 0xFFFFFFu));
    for (const MarkStroke& s : markStrokes()) {
        svg += "<path ";
        svg += format("stroke-width=\"%.2f\" stroke-opacity=\"%.3f\"", static_cast<double>(s.width),
                      static_cast<double>(s.alpha));
        svg += " d=\"";
        svg += d;
        svg += "\"/>\n";
    }
    svg += "</g>\n</svg>\n";
    return svg;
}

} // namespace kit::glyph
