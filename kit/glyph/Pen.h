#pragma once

namespace kit::glyph {

struct PenPoint {
    float x = 0.0f;
    float y = 0.0f;
};

// Receives a traced path; the same path can be drawn on screen or written as SVG data.
class Pen {
public:
    virtual ~Pen() = default;
    virtual void moveTo(PenPoint p) = 0;
    virtual void lineTo(PenPoint p) = 0;
    virtual void quadTo(PenPoint control, PenPoint p) = 0;
    virtual void cubicTo(PenPoint control1, PenPoint control2, PenPoint p) = 0;
};

} // namespace kit::glyph
