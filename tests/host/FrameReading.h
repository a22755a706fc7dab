#pragma once
// Reading what a frame shows from its pixels, the way a user reads it: the colour at a point
// of the layout, the brightest ink in an area, the direction a pointer points, and whether a
// piece of the frame matches a reference drawn elsewhere in it (the same text in the same
// style, drawn by the test at a whole-pixel offset, so each glyph lands on the same pixel
// phase). Positions are logical units at a zoom; the frame's pixels are lround(L x zoom).
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>
#include <utility>

#include "tests/host/FrameImage.h"

namespace kit::test {

// The pixel that holds a logical point.
inline Rgb colourAt(const FrameImage& img, ui::Point p, float zoom = 1.0f) {
    return img.rgb(static_cast<int>(std::floor(p.x * zoom)), static_cast<int>(std::floor(p.y * zoom)));
}

// The pixels a logical rectangle covers, as [x0, x1) x [y0, y1), inside the frame.
struct PixelBox {
    int x0, y0, x1, y1;
};
inline PixelBox pixelBox(const FrameImage& img, ui::Rect r, float zoom = 1.0f) {
    auto clampTo = [](int v, int hi) { return v < 0 ? 0 : v > hi ? hi : v; };
    return {clampTo(static_cast<int>(std::floor(r.x * zoom)), img.width),
            clampTo(static_cast<int>(std::floor(r.y * zoom)), img.height),
            clampTo(static_cast<int>(std::ceil((r.x + r.width) * zoom)), img.width),
            clampTo(static_cast<int>(std::ceil((r.y + r.height) * zoom)), img.height)};
}

// The largest red, green or blue value in a logical rectangle: how bright its brightest ink is.
inline int brightest(const FrameImage& img, ui::Rect r, float zoom = 1.0f) {
    const PixelBox b = pixelBox(img, r, zoom);
    int most = 0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const Rgb c = img.rgb(x, y);
            most = std::max({most, c.r, c.g, c.b});
        }
    return most;
}

// Where a pointer drawn over a plain face points, in degrees clockwise from the right (y down,
// 0 to 360): the mean direction of the pixels between the radii (logical) from the centre
// whose colour passes the test, each weighted by how far it stands out from the face. None
// when no pixel passes.
template <class Test>
std::optional<double> pointerAngle(const FrameImage& img, ui::Point centre, float inner, float outer, float zoom,
                                   Rgb face, Test test) {
    const double cx = centre.x * zoom, cy = centre.y * zoom;
    const PixelBox b = pixelBox(img, {centre.x - outer, centre.y - outer, 2 * outer, 2 * outer}, zoom);
    double sx = 0.0, sy = 0.0, weight = 0.0;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double d = std::hypot(dx, dy);
            const Rgb c = img.rgb(x, y);
            if (d < inner * zoom || d > outer * zoom || !test(c)) continue;
            const double w = std::abs(c.r - face.r) + std::abs(c.g - face.g) + std::abs(c.b - face.b);
            sx += w * dx / d;
            sy += w * dy / d;
            weight += w;
        }
    if (weight <= 0.0) return std::nullopt;
    const double degrees = std::atan2(sy, sx) * 180.0 / std::numbers::pi;
    return degrees < 0.0 ? degrees + 360.0 : degrees;
}

// The difference between two directions in degrees, 0 to 180.
inline double angleBetween(double a, double b) {
    const double d = std::fmod(std::abs(a - b), 360.0);
    return d > 180.0 ? 360.0 - d : d;
}

// Whether the pixels of the logical rectangle r match those of the same rectangle moved by
// (dx, dy) logical units, each channel within tolerance; the offset must come to whole pixels.
inline bool matchesMoved(const FrameImage& img, ui::Rect r, float dx, float dy, float zoom = 1.0f, int tolerance = 24) {
    const PixelBox b = pixelBox(img, r, zoom);
    const int ox = static_cast<int>(std::lround(dx * zoom)), oy = static_cast<int>(std::lround(dy * zoom));
    if (b.x0 + ox < 0 || b.y0 + oy < 0 || b.x1 + ox > img.width || b.y1 + oy > img.height) return false;
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (!near(img.rgb(x, y), tolerance)(img.rgb(x + ox, y + oy))) return false;
    return true;
}

// Where in the pixel box `within` the pixels of `pattern` (a pixel box of the same frame)
// appear again, each channel within tolerance: the offset of the first match, row by row.
inline std::optional<std::pair<int, int>> findPattern(const FrameImage& img, PixelBox pattern, PixelBox within,
                                                      int tolerance = 24) {
    const int w = pattern.x1 - pattern.x0, h = pattern.y1 - pattern.y0;
    for (int y = within.y0; y + h <= within.y1; ++y)
        for (int x = within.x0; x + w <= within.x1; ++x) {
            bool same = true;
            for (int v = 0; same && v < h; ++v)
                for (int u = 0; same && u < w; ++u)
                    same = near(img.rgb(pattern.x0 + u, pattern.y0 + v), tolerance)(img.rgb(x + u, y + v));
            if (same) return std::pair{x, y};
        }
    return std::nullopt;
}

// The smallest pixel box around the pixels of a box that pass the test; empty (x0 == x1)
// when none does.
template <class Test>
PixelBox inkBox(const FrameImage& img, PixelBox b, Test test) {
    PixelBox ink{b.x1, b.y1, b.x0, b.y0};
    for (int y = b.y0; y < b.y1; ++y)
        for (int x = b.x0; x < b.x1; ++x)
            if (test(img.rgb(x, y))) {
                ink.x0 = std::min(ink.x0, x);
                ink.y0 = std::min(ink.y0, y);
                ink.x1 = std::max(ink.x1, x + 1);
                ink.y1 = std::max(ink.y1, y + 1);
            }
    if (ink.x0 >= ink.x1) return {b.x0, b.y0, b.x0, b.y0};
    return ink;
}

} // namespace kit::test
