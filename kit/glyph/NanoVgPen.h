/*
 * Forwards each pen call to the matching NanoVG path function, coordinates unchanged. It neither
 * begins nor strokes a path, so callers do nvgBeginPath before tracing and the stroke afterwards.
 */
#pragma once
#include "kit/glyph/Pen.h"
#include "nanovg.h"

namespace kit::glyph {

// Adds the traced path to the current NanoVG path.
class NanoVgPen final : public Pen {
public:
    explicit NanoVgPen(NVGcontext* vg) : vg_(vg) {}
    void moveTo(PenPoint p) override { nvgMoveTo(vg_, p.x, p.y); }
    void lineTo(PenPoint p) override { nvgLineTo(vg_, p.x, p.y); }
    void quadTo(PenPoint c, PenPoint p) override { nvgQuadTo(vg_, c.x, c.y, p.x, p.y); }
    void cubicTo(PenPoint c1, PenPoint c2, PenPoint p) override { nvgBezierTo(vg_, c1.x, c1.y, c2.x, c2.y, p.x, p.y); }

private:
    NVGcontext* vg_;
};

} // namespace kit::glyph
