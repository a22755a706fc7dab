#pragma once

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

} // namespace kit::ui
