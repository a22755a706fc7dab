#pragma once
#include <algorithm>
#include <cmath>
#include <vector>

namespace kit::ui {

// Logical units: the editor at zoom 1, origin top-left, y down.
struct Point {
    float x = 0.0f;
    float y = 0.0f;
};

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    // Left and top edges inside, right and bottom edges outside.
    bool contains(Point p) const { return x <= p.x && p.x < x + width && y <= p.y && p.y < y + height; }
};

// Whether the two rectangles share any area.
inline bool meets(const Rect& a, const Rect& b) {
    return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// r grown outwards to the nearest whole pixels at zoom, so that clipping to it never leaves
// a pixel half drawn.
inline Rect wholePixels(const Rect& r, float zoom) {
    const float x0 = std::floor(r.x * zoom), y0 = std::floor(r.y * zoom);
    const float x1 = std::ceil((r.x + r.width) * zoom), y1 = std::ceil((r.y + r.height) * zoom);
    return {x0 / zoom, y0 / zoom, (x1 - x0) / zoom, (y1 - y0) / zoom};
}

// r shrunk inwards to the nearest whole pixels at zoom: the pixels it covers entirely. Empty
// (zero width or height) if it covers none.
inline Rect innerPixels(const Rect& r, float zoom) {
    const float x0 = std::ceil(r.x * zoom), y0 = std::ceil(r.y * zoom);
    const float x1 = std::floor((r.x + r.width) * zoom), y1 = std::floor((r.y + r.height) * zoom);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0 / zoom, y0 / zoom, (x1 - x0) / zoom, (y1 - y0) / zoom};
}

// The smallest rectangle that holds both.
inline Rect bounds(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const float x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The area both rectangles share; empty if none.
inline Rect intersection(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.width, b.x + b.width), y1 = std::min(a.y + a.height, b.y + b.height);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

// Adds r to the regions to redraw, unless one of them holds it already; the regions r holds
// go, as drawing r draws them.
inline void noteRegion(std::vector<Rect>& regions, const Rect& r) {
    auto holds = [](const Rect& q, const Rect& p) {
        return p.x >= q.x && p.y >= q.y && p.x + p.width <= q.x + q.width && p.y + p.height <= q.y + q.height;
    };
    if (std::any_of(regions.begin(), regions.end(), [&](const Rect& q) { return holds(q, r); })) return;
    regions.erase(std::remove_if(regions.begin(), regions.end(), [&](const Rect& q) { return holds(r, q); }),
                  regions.end());
    regions.push_back(r);
}

} // namespace kit::ui
