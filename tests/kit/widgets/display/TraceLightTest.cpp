// The display's light drawn on the CPU: bands light the share of each pixel they cover,
// strokes light the pixels near their path once however many lines meet there, clipping and
// dimming split pixels in proportion, and nothing is drawn outside the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/TraceLight.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/kit/support/HeadlessCanvas.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::StrokePass;
using ui::TraceLight;

float at(const TraceLight& light, int x, int y) { return light.level[static_cast<std::size_t>(y) * light.width + x]; }
float total(const TraceLight& light) { return std::accumulate(light.level.begin(), light.level.end(), 0.0f); }
float column(const TraceLight& light, int x) {
    float sum = 0.0f;
    for (int y = 0; y < light.height; ++y) sum += at(light, x, y);
    return sum;
}

TEST(TraceLightBand, LightsEachPixelByTheShareItCovers) {
    // A level band from 10.25 to 20.75 (logical) over 41 columns, at each zoom.
    struct Case {
        float zoom;
        int width, height;
    };
    for (const Case c : {Case{1.0f, 40, 30}, Case{2.0f, 80, 60}, Case{1.5f, 60, 45}, Case{0.75f, 30, 23}}) {
        SCOPED_TRACE(c.zoom);
        TraceLight light;
        ui::resetLight(light, c.width, c.height, c.zoom);
        const std::vector<float> top(41, 10.25f), bottom(41, 20.75f);
        ui::addBand(light, top.data(), bottom.data(), 41, 0.5f);
        // Its area in pixels, times its alpha.
        EXPECT_NEAR(total(light), 0.5f * 40.0f * 10.5f * c.zoom * c.zoom, 0.01f);
    }
    TraceLight light;
    ui::resetLight(light, 40, 30, 1.0f);
    const std::vector<float> top(41, 10.25f), bottom(41, 20.75f);
    ui::addBand(light, top.data(), bottom.data(), 41, 0.5f);
    EXPECT_FLOAT_EQ(at(light, 7, 9), 0.0f);
    EXPECT_FLOAT_EQ(at(light, 7, 10), 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(at(light, 7, 15), 0.5f);
    EXPECT_FLOAT_EQ(at(light, 7, 20), 0.5f * 0.75f);
    EXPECT_FLOAT_EQ(at(light, 7, 21), 0.0f);
}

TEST(TraceLightBand, SlopedEdgesKeepTheAreaAndLeaveNoGap) {
    // A band whose top falls from 2 to 28 within one column and climbs back in the next.
    TraceLight light;
    ui::resetLight(light, 8, 30, 1.0f);
    const float top[] = {2, 2, 2, 28, 2, 2, 2, 2, 2};
    const float bottom[] = {29, 29, 29, 29, 29, 29, 29, 29, 29};
    ui::addBand(light, top, bottom, 9, 1.0f);
    EXPECT_NEAR(total(light), 8 * 27.0f - 26.0f, 1e-3f);
    // Each column of the fall holds half of what it spans, spread over all its rows.
    EXPECT_NEAR(column(light, 2), 27.0f - 13.0f, 1e-3f);
    EXPECT_NEAR(at(light, 2, 15), 0.5f, 0.02f);
    EXPECT_GT(at(light, 2, 27), 0.9f);
}

TEST(TraceLightStroke, AThinLevelLineLightsOneRowPerPixelOfWidth) {
    struct Case {
        float zoom;
        float y;       // logical
        float width;   // logical
        int row;       // the first lit row
        int rows;      // how many rows it fills
        float alpha;   // what each of them gets
    };
    // A stroke of under a pixel is one pixel wide and fainter by its width squared.
    for (const Case c : {Case{1.0f, 10.5f, 1.0f, 10, 1, 1.0f}, Case{2.0f, 10.5f, 1.0f, 20, 2, 1.0f},
                         Case{1.0f, 10.5f, 3.0f, 9, 3, 1.0f}, Case{0.5f, 11.0f, 1.0f, 5, 1, 0.25f}}) {
        SCOPED_TRACE(testing::Message() << "zoom " << c.zoom << " width " << c.width);
        TraceLight light;
        ui::resetLight(light, static_cast<int>(40 * c.zoom), static_cast<int>(30 * c.zoom), c.zoom);
        const std::vector<float> y(41, c.y);
        const float* lines[] = {y.data()};
        const StrokePass pass[] = {{c.width, 1.0f}};
        ui::addStroke(light, lines, 41, pass, 0.0f, 30.0f);
        const int x = light.width / 2;
        EXPECT_FLOAT_EQ(at(light, x, c.row - 1), 0.0f);
        for (int r = c.row; r < c.row + c.rows; ++r) EXPECT_FLOAT_EQ(at(light, x, r), c.alpha) << r;
        EXPECT_FLOAT_EQ(at(light, x, c.row + c.rows), 0.0f);
    }
}

TEST(TraceLightStroke, PassesAddButLinesThatMeetLightOnce) {
    TraceLight one, both;
    ui::resetLight(one, 40, 30, 1.0f);
    ui::resetLight(both, 40, 30, 1.0f);
    const std::vector<float> y(41, 15.5f);
    const float* single[] = {y.data()};
    const float* twice[] = {y.data(), y.data()};
    // A wide faint glow under a narrow core, as the gain line's halo.
    const StrokePass passes[] = {{9.0f, 0.1f}, {1.0f, 1.0f}};
    ui::addStroke(one, single, 41, passes, 0.0f, 30.0f);
    ui::addStroke(both, twice, 41, passes, 0.0f, 30.0f);
    EXPECT_EQ(one.level, both.level);
    EXPECT_FLOAT_EQ(at(one, 20, 15), 1.1f);
    EXPECT_FLOAT_EQ(at(one, 20, 12), 0.1f);
    // Two lines far apart light their own rows, not those between them.
    TraceLight apart;
    ui::resetLight(apart, 40, 30, 1.0f);
    const std::vector<float> low(41, 25.5f);
    const float* edges[] = {y.data(), low.data()};
    const StrokePass core[] = {{1.0f, 1.0f}};
    ui::addStroke(apart, edges, 41, core, 0.0f, 30.0f);
    EXPECT_FLOAT_EQ(at(apart, 20, 15), 1.0f);
    EXPECT_FLOAT_EQ(at(apart, 20, 25), 1.0f);
    EXPECT_FLOAT_EQ(at(apart, 20, 20), 0.0f);
    EXPECT_FLOAT_EQ(total(apart), 80.0f);
    // The glow's half width is 4.5, its soft edge ends half a pixel further.
    EXPECT_FLOAT_EQ(at(one, 20, 11), 0.1f);
    EXPECT_FLOAT_EQ(at(one, 20, 10), 0.0f);
}

TEST(TraceLightStroke, ASteepLineLightsEveryRowItCrosses) {
    // Drawn as one point per column, a jump would leave the rows between dark.
    TraceLight light;
    ui::resetLight(light, 10, 100, 1.0f);
    const float y[] = {5, 5, 5, 5, 95, 95, 95, 95, 95, 95, 95};
    const float* lines[] = {y};
    const StrokePass pass[] = {{1.0f, 1.0f}};
    ui::addStroke(light, lines, 11, pass, 0.0f, 100.0f);
    for (int r = 5; r < 95; ++r) EXPECT_GT(at(light, 3, r), 0.99f) << r;
    EXPECT_FLOAT_EQ(at(light, 1, 50), 0.0f);
    EXPECT_FLOAT_EQ(at(light, 5, 50), 0.0f);
}

TEST(TraceLightStroke, ClippedHalvesAddUpToTheWholeStroke) {
    TraceLight whole, upper, lower;
    for (TraceLight* l : {&whole, &upper, &lower}) ui::resetLight(*l, 60, 40, 1.5f);
    std::vector<float> y(41);
    for (std::size_t j = 0; j < y.size(); ++j) y[j] = 13.0f + 6.0f * std::sin(0.4f * static_cast<float>(j));
    const float* lines[] = {y.data()};
    const StrokePass passes[] = {{6.0f, 0.2f}, {1.5f, 1.0f}};
    ui::addStroke(whole, lines, y.size(), passes, 0.0f, 40.0f);
    ui::addStroke(upper, lines, y.size(), passes, 0.0f, 13.3f);
    ui::addStroke(lower, lines, y.size(), passes, 13.3f, 40.0f);
    for (std::size_t i = 0; i < whole.level.size(); ++i)
        ASSERT_NEAR(upper.level[i] + lower.level[i], whole.level[i], 1e-5f) << i;
    EXPECT_GT(total(upper), 0.0f);
    EXPECT_GT(total(lower), 0.0f);
}

TEST(TraceLight, WhatLiesOutsideThePictureDrawsNothing) {
    TraceLight light;
    ui::resetLight(light, 20, 20, 2.0f);
    const std::vector<float> far(11, 1e9f), above(11, -50.0f), inside(11, 5.0f);
    const float* lines[] = {far.data(), above.data()};
    const StrokePass passes[] = {{20.0f, 1.0f}};
    ui::addStroke(light, lines, 11, passes, -1e9f, 1e9f);
    ui::addBand(light, far.data(), far.data(), 11, 1.0f);
    ui::addBand(light, above.data(), above.data(), 11, 1.0f);
    EXPECT_FLOAT_EQ(total(light), 0.0f);
    // A single value is no line; an empty picture takes anything.
    const float* one[] = {inside.data()};
    ui::addStroke(light, one, 1, passes, 0.0f, 10.0f);
    ui::addBand(light, above.data(), inside.data(), 1, 1.0f);
    EXPECT_FLOAT_EQ(total(light), 0.0f);
    TraceLight empty;
    ui::resetLight(empty, 0, 0, 1.0f);
    ui::addStroke(empty, one, 11, passes, 0.0f, 10.0f);
    ui::addBand(empty, above.data(), inside.data(), 11, 1.0f);
    ui::dimColumns(empty, 0.0f, 10.0f, 0.5f);
    EXPECT_TRUE(empty.level.empty());
}

TEST(TraceLight, KnowsItsLitRowsAndClearsThemForTheNextFrame) {
    TraceLight light;
    ui::resetLight(light, 40, 30, 1.0f);
    EXPECT_GE(light.firstLit, light.endLit);
    const std::vector<float> top(41, 5.0f), bottom(41, 15.0f), line(41, 20.5f);
    ui::addBand(light, top.data(), bottom.data(), 41, 1.0f);
    EXPECT_LE(light.firstLit, 5);
    EXPECT_GE(light.endLit, 15);
    // A new frame at the same size clears what the last one lit, and nothing stays behind.
    ui::resetLight(light, 40, 30, 1.0f);
    const float* lines[] = {line.data()};
    const StrokePass pass[] = {{1.0f, 1.0f}};
    ui::addStroke(light, lines, 41, pass, 0.0f, 30.0f);
    EXPECT_FLOAT_EQ(total(light), 40.0f);
    EXPECT_LE(light.firstLit, 20);
    EXPECT_GE(light.endLit, 21);
    for (int y = 0; y < 30; ++y) {
        if (y < light.firstLit || y >= light.endLit) {
            EXPECT_FLOAT_EQ(at(light, 7, y), 0.0f) << y;
        }
    }
    // The picture's rows asked for only; a new size starts dark.
    std::vector<unsigned char> bytes(40 * 30 * 4, 99);
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ui::lightPicture(light, nullptr, white, 20, 21, bytes);
    EXPECT_EQ(bytes[(20 * 40 + 7) * 4], 128);
    EXPECT_EQ(bytes[(5 * 40 + 7) * 4], 99);
    ui::resetLight(light, 20, 10, 1.0f);
    EXPECT_FLOAT_EQ(total(light), 0.0f);
}

TEST(TraceLight, DimmingKeepsItsShareAndBytesSaturateAtTheHeadroom) {
    TraceLight undimmed;
    ui::resetLight(undimmed, 10, 2, 1.0f);
    std::vector<unsigned char> none;
    EXPECT_FALSE(ui::shadeBytes(undimmed, none));

    TraceLight light;
    ui::resetLight(light, 10, 2, 2.0f);
    std::fill(light.level.begin(), light.level.end(), 1.0f);
    light.firstLit = 0;
    light.endLit = 2;
    // Logical 1.25 to 3.0 is pixels 2.5 to 6: half of column 2, all of 3 to 5.
    ui::dimColumns(light, 1.25f, 1.75f, 0.2f);
    EXPECT_FLOAT_EQ(at(light, 1, 1), 1.0f);
    EXPECT_FLOAT_EQ(at(light, 2, 1), 0.6f);
    EXPECT_FLOAT_EQ(at(light, 4, 0), 0.2f);
    EXPECT_FLOAT_EQ(at(light, 5, 1), 0.2f);
    EXPECT_FLOAT_EQ(at(light, 6, 1), 1.0f);

    EXPECT_FLOAT_EQ(light.keep[2], 0.6f);
    EXPECT_FLOAT_EQ(light.keep[4], 0.2f);
    EXPECT_FLOAT_EQ(light.keep[6], 1.0f);

    light.level[0] = 0.0f;
    light.level[1] = 0.5f * ui::kLightHeadroom;
    light.level[2] = ui::kLightHeadroom;
    light.level[3] = 40.0f;
    std::vector<unsigned char> bytes;
    const float white[3] = {1.0f, 1.0f, 1.0f};
    ui::lightPicture(light, nullptr, white, 0, 2, bytes);
    ASSERT_EQ(bytes.size(), 80u);
    EXPECT_EQ(bytes[0 * 4], 0);
    EXPECT_EQ(bytes[1 * 4], 128);
    EXPECT_EQ(bytes[2 * 4], 255);
    EXPECT_EQ(bytes[3 * 4], 255);
    // Tinted, the light's colour saturates channel by channel; the shade is the alpha.
    const float lavender[3] = {0.5f, 0.25f, 1.0f};
    std::vector<unsigned char> shade;
    ASSERT_TRUE(ui::shadeBytes(light, shade));
    ui::lightPicture(light, &shade, lavender, 0, 2, bytes);
    EXPECT_EQ(bytes[1 * 4 + 0], 64);
    EXPECT_EQ(bytes[1 * 4 + 1], 32);
    EXPECT_EQ(bytes[1 * 4 + 2], 128);
    EXPECT_EQ(bytes[3 * 4 + 2], 255);
    EXPECT_EQ(bytes[3 * 4 + 0], 128);
    EXPECT_EQ(bytes[4 * 4 + 3], shade[4]);
    EXPECT_EQ(bytes[6 * 4 + 3], 0);
}

TEST(TraceLight, CutsDarkenTheLightOfTheTracesDrawnBefore) {
    // Sound at 0.3 all along (rows 70 to 130); a cut of 12 dB in the newest half, none in
    // the older.
    auto waveformRing = columnRing();
    auto gainRing = columnRing();
    writeEntry(*waveformRing, {-0.3f, 0.3f, -1.0}, 1024);
    writeEntry(*gainRing, {0.0f, 0.0f, -1.0}, 512);
    writeEntry(*gainRing, {-12.0f, -12.0f, -1.0}, 512);
    ui::WaveformTrace waveform(*waveformRing);
    ui::GainTrace gain(*gainRing, 24.0f);
    waveform.advance(1.0 / 60.0);
    gain.advance(1.0 / 60.0);
    HeadlessCanvas canvas;
    nvgBeginFrame(canvas.vg(), 400, 200, 1.0f);
    TraceLight light;
    ui::resetLight(light, 400, 200, 1.0f);
    const ui::Rect r{0, 0, 400, 200};
    waveform.lightLive(light, r, 0.0f);
    const float open = at(light, 100, 80), cut = at(light, 300, 80);
    EXPECT_FLOAT_EQ(open, 0.28f);
    EXPECT_FLOAT_EQ(cut, 0.28f);
    gain.lightLive(light, r, 0.0f);
    nvgEndFrame(canvas.vg());
    // A cut of 12 dB shades at level 6 of 8: 60 % of the deepest shade, which keeps 20 %.
    const float keep = ui::GainTrace::shadeKeep(ui::GainTrace::shadeLevel(-12.0f));
    EXPECT_FLOAT_EQ(keep, 0.4f);
    EXPECT_FLOAT_EQ(at(light, 100, 80), 0.28f);
    EXPECT_FLOAT_EQ(at(light, 300, 80), 0.28f * keep);
    // What lies beneath is darkened alike, in the cut's columns only.
    EXPECT_FLOAT_EQ(light.keep[100], 1.0f);
    EXPECT_FLOAT_EQ(light.keep[300], keep);
    std::vector<unsigned char> shade;
    EXPECT_TRUE(ui::shadeBytes(light, shade));
    ASSERT_EQ(shade.size(), 400u);
    EXPECT_EQ(shade[100], 0);
    EXPECT_EQ(shade[300], static_cast<int>((1.0f - keep) * 255.0f + 0.5f));
    // The gain line is drawn after the cut, at its own strength, as bright for a cut as for a
    // boost (1.6, past the accent's full strength): 12 dB down is a quarter of the height
    // below the middle, where the line 1.5 wide lies across rows 149 and 150.
    EXPECT_FLOAT_EQ(at(light, 300, 149), 1.6f * 0.75f);
    // Where it rests at 0 dB, in the older half, it is a dim hairline across rows 99 and 100,
    // over the sound's band, and no brighter fringe runs along it.
    EXPECT_FLOAT_EQ(at(light, 100, 99), 0.28f + 0.45f * 0.75f);
    EXPECT_FLOAT_EQ(at(light, 100, 98), 0.28f);
}

} // namespace
} // namespace kit::test
