#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/glyph/Mark.h"
#include "kit/glyph/SvgPen.h"
#include "tests/kit/support/MarkStrokes.h"

namespace kit::test {
namespace {

using glyph::MarkCommand;

TEST(SvgPen, WritesCommandsWithTwoDecimals) {
    glyph::SvgPen pen;
    pen.moveTo({32, 32});
    pen.lineTo({224, 32});
    EXPECT_EQ(pen.data(), "M 32.00 32.00 L 224.00 32.00");
    pen.quadTo({1, 2}, {3, 4});
    pen.cubicTo({5, 6}, {7, 8}, {9.125f, 10});
    EXPECT_EQ(pen.data(), "M 32.00 32.00 L 224.00 32.00 Q 1.00 2.00 3.00 4.00 C 5.00 6.00 7.00 8.00 9.12 10.00");
}

TEST(MarkSvg, StrokeListRunsFromWideFaintToSolidCore) {
    const auto s = glyph::markStrokes();
    EXPECT_FLOAT_EQ(s[0].width, 72.96f);
    EXPECT_FLOAT_EQ(s[15].width, 18.96f);
    EXPECT_FLOAT_EQ(s[15].alpha, 0.05f);
    EXPECT_FLOAT_EQ(s[16].width, 15.36f);
    EXPECT_FLOAT_EQ(s[16].alpha, 1.0f);
}

TEST(MarkSvg, EmptyPathGivesSeventeenEmptyPaths) {
    const std::string svg = glyph::markSvg({}, 0x000001);
    EXPECT_NE(svg.find("stroke=\"#000001\""), std::string::npos);
    EXPECT_NE(svg.find(strokes("")), std::string::npos);
}

TEST(MarkSvg, TopByteOfTheColourIsIgnored) {
    EXPECT_NE(glyph::markSvg({}, 0xFF0A0B0C).find("stroke=\"#0a0b0c\""), std::string::npos);
}

class RecordingPen final : public glyph::Pen {
public:
    void moveTo(glyph::PenPoint p) override { add("M", {p}); }
    void lineTo(glyph::PenPoint p) override { add("L", {p}); }
    void quadTo(glyph::PenPoint c, glyph::PenPoint p) override { add("Q", {c, p}); }
    void cubicTo(glyph::PenPoint a, glyph::PenPoint b, glyph::PenPoint p) override { add("C", {a, b, p}); }
    std::vector<std::string> calls;

private:
    void add(const char* k, std::initializer_list<glyph::PenPoint> pts) {
        std::string s = k;
        for (auto p : pts) s += " " + std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y));
        calls.push_back(s);
    }
};

TEST(TracePath, MapsUnitPointsAndSkipsUnknownKinds) {
    const MarkCommand commands[] = {
        {0, 0.0f, 0.0f, 0, 0, 0, 0},      {5, 0.5f, 0.5f, 0, 0, 0, 0},        {1, 1.0f, 1.0f, 0, 0, 0, 0},
        {2, 0.5f, 1.0f, 0.25f, 0.0f, 0, 0}, {3, 0.0f, 0.5f, 1.0f, 0.0f, 0.0f, 1.0f},
    };
    RecordingPen pen;
    glyph::tracePath({commands, 5}, {10, 20, 100, 200}, pen);
    EXPECT_EQ(pen.calls, (std::vector<std::string>{"M 10,20", "L 110,220", "Q 35,20 60,220", "C 110,20 10,220 10,120"}));
}

} // namespace
} // namespace kit::test
