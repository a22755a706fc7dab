/*
 * Turns each pen call into a command letter followed by its points, control points first, appended
 * to one growing string.
 */
#pragma once
#include <initializer_list>
#include <string>

#include "kit/glyph/Pen.h"

namespace kit::glyph {

// Writes the traced path as SVG path data: "M 32.00 32.00 L 224.00 32.00".
class SvgPen final : public Pen {
public:
    void moveTo(PenPoint p) override { command('M', {p}); }
    void lineTo(PenPoint p) override { command('L', {p}); }
    void quadTo(PenPoint c, PenPoint p) override { command('Q', {c, p}); }
    void cubicTo(PenPoint c1, PenPoint c2, PenPoint p) override { command('C', {c1, c2, p}); }

    // The reference is to the pen's own string and must not outlive the pen.
    const std::string& data() const { return data_; }

private:
    void command(char letter, std::initializer_list<PenPoint> points);
    std::string data_;
};

} // namespace kit::glyph
