// The traces fold their rings into 1024 columns of 1/256 s and those into pixel columns;
// what they would draw is checked here as numbers, without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::GainTrace;
using ui::WaveformTrace;
using Band = WaveformTrace::Band;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

bool sameBand(Band a, Band b) { return a.low == b.low && a.high == b.high; }

TEST(WaveformTrace, EachColumnSpansItsEntriesAndTheZeroLine) {
    auto ring = columnRing();
    ring->sampleRate = 512.0; // two entries per column
    WaveformTrace trace(*ring);
    writeEntry(*ring, {0.2f, 0.5f, -1.0});
    writeEntry(*ring, {0.1f, 0.3f, -1.0});
    writeEntry(*ring, {-0.7f, -0.4f, -1.0});
    writeEntry(*ring, {-0.2f, 0.9f, -1.0});
    writeEntry(*ring, {0.6f, 0.6f, -1.0}); // half a column: not shown yet
    trace.advance(1.0 / 60.0);
    const auto& h = trace.history();
    EXPECT_TRUE(sameBand(h[1022], {0.0f, 0.5f}));
    EXPECT_TRUE(sameBand(h[1023], {-0.7f, 0.9f}));
    EXPECT_TRUE(sameBand(h[1021], {0.0f, 0.0f}));
    writeEntry(*ring, {0.7f, 0.8f, -1.0});
    trace.advance(1.0 / 60.0);
    EXPECT_TRUE(sameBand(h[1023], {0.0f, 0.8f}));
    EXPECT_TRUE(sameBand(h[1022], {-0.7f, 0.9f}));
}

TEST(WaveformTrace, ScrollsAt256ColumnsPerSecondWhateverTheSampleRate) {
    for (const double rate : {44100.0, 48000.0, 96000.0}) {
        auto ring = std::make_unique<TraceRing>();
        prepareTrace(*ring, rate);
        WaveformTrace trace(*ring);
        // Half a second of sound, then a quarter of silence, in blocks of 256 frames.
        const std::vector<float> loud(256, 0.5f);
        const std::vector<float> quiet(256, 0.0f);
        ProcessBlock block;
        const auto blocks = [&](double seconds) { return static_cast<int>(std::lround(seconds * rate / 256.0)); };
        for (int i = 0; i < blocks(0.5); ++i) feedTrace(*ring, loud, loud, block, 0, rate);
        trace.advance(0.0);
        for (int i = 0; i < blocks(0.25); ++i) feedTrace(*ring, quiet, quiet, block, 0, rate);
        trace.advance(0.0);
        int sounding = 0;
        for (const Band& b : trace.history()) sounding += b.high > 0.0f;
        EXPECT_NEAR(sounding, 128, 2) << rate;
        // The newest columns, about 64 (a quarter second), are silent.
        EXPECT_EQ(trace.history()[1023 - 60].high, 0.0f) << rate;
        EXPECT_EQ(trace.history()[1023 - 66].high, 0.5f) << rate;
    }
}

TEST(WaveformTrace, ValuesThatAreNotNumbersOrInfiniteDrawAsSilence) {
    auto ring = columnRing();
    WaveformTrace trace(*ring);
    writeEntry(*ring, {kNaN, kNaN, -1.0});
    writeEntry(*ring, {-kInf, kInf, -1.0});
    writeEntry(*ring, {0.3f, kInf, -1.0});
    writeEntry(*ring, {-kInf, -0.4f, std::numeric_limits<double>::quiet_NaN()});
    trace.advance(0.0);
    const auto& h = trace.history();
    EXPECT_TRUE(sameBand(h[1020], {0.0f, 0.0f}));
    EXPECT_TRUE(sameBand(h[1021], {0.0f, 0.0f}));
    EXPECT_TRUE(sameBand(h[1022], {0.0f, 0.3f}));
    EXPECT_TRUE(sameBand(h[1023], {-0.4f, 0.0f}));
    std::vector<Band> columns;
    trace.pixelColumns(848.0f, columns);
    for (const Band& b : columns) ASSERT_TRUE(std::isfinite(b.low) && std::isfinite(b.high));

    // A ring whose newest entry is bad keeps no display alive once its history is silent.
    auto bad = columnRing();
    WaveformTrace idle(*bad);
    writeEntry(*bad, {kNaN, kInf, std::numeric_limits<double>::infinity()});
    idle.advance(0.0);
    EXPECT_TRUE(idle.empty());
    EXPECT_FALSE(idle.isLive());
}

TEST(WaveformTrace, LiveWhileSoundingOrWhileTheTransportRuns) {
    auto ring = columnRing();
    WaveformTrace trace(*ring);
    EXPECT_FALSE(trace.isLive());
    writeEntry(*ring, {-0.1f, 0.1f, -1.0});
    trace.advance(0.0);
    EXPECT_TRUE(trace.isLive());
    // Four seconds of silence scroll the sound out.
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 1023);
    trace.advance(0.0);
    EXPECT_FALSE(trace.empty());
    writeEntry(*ring, {0.0f, 0.0f, -1.0});
    trace.advance(0.0);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(trace.isLive());
    // Silence while the song plays still moves the display.
    writeEntry(*ring, {0.0f, 0.0f, 12.5});
    trace.advance(0.0);
    EXPECT_TRUE(trace.empty());
    EXPECT_TRUE(trace.isLive());
}

TEST(TraceColumns, EachPixelColumnTakesTwoOrThreeHistoryColumnsOfA400UnitDisplay) {
    const std::size_t n = ui::pixelColumnCount(400.0f);
    ASSERT_EQ(n, 401u);
    std::size_t next = 0;
    for (std::size_t j = 0; j < n; ++j) {
        const ui::ColumnSpan s = ui::historySpan(j, n);
        EXPECT_EQ(s.first, next) << j;
        EXPECT_GE(s.end - s.first, 2u) << j;
        EXPECT_LE(s.end - s.first, 3u) << j;
        next = s.end;
    }
    EXPECT_EQ(next, ui::kTraceColumns);
    // Wider than the history: every pixel column shows at least one history column.
    const std::size_t wide = ui::pixelColumnCount(1500.5f);
    EXPECT_EQ(wide, 1501u);
    for (std::size_t j = 0; j < wide; ++j) EXPECT_GT(ui::historySpan(j, wide).end, ui::historySpan(j, wide).first);
    EXPECT_EQ(ui::historySpan(wide - 1, wide).first, 1023u);
}

TEST(WaveformTrace, PixelColumnsTakeTheLowestLowAndTheHighestHigh) {
    auto ring = columnRing();
    WaveformTrace trace(*ring);
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 1020);
    writeEntry(*ring, {-0.5f, 0.1f, -1.0});
    writeEntry(*ring, {-0.2f, 0.8f, -1.0});
    writeEntry(*ring, {-0.9f, 0.3f, -1.0});
    writeEntry(*ring, {0.0f, 0.2f, -1.0});
    trace.advance(0.0);
    std::vector<Band> columns;
    trace.pixelColumns(400.0f, columns);
    ASSERT_EQ(columns.size(), 401u);
    // The last pixel columns cover history 1020..1023: spans [1018,1021) [1021,1024).
    EXPECT_EQ(ui::historySpan(399, 401).first, 1018u);
    EXPECT_TRUE(sameBand(columns[399], {-0.5f, 0.1f}));
    EXPECT_TRUE(sameBand(columns[400], {-0.9f, 0.8f}));
    EXPECT_TRUE(sameBand(columns[398], {0.0f, 0.0f}));
}

TEST(GainTrace, ColumnsKeepTheGainOfLargestMagnitude) {
    auto ring = columnRing();
    ring->sampleRate = 1024.0; // four entries per column
    GainTrace trace(*ring, 24.0f);
    EXPECT_EQ(trace.range(), 24.0f);
    // Per entry the larger magnitude, a tie keeping the minimum; per column the largest,
    // an equal magnitude later not replacing it.
    writeEntry(*ring, {-6.0f, 6.0f, -1.0});
    writeEntry(*ring, {2.0f, 3.0f, -1.0});
    writeEntry(*ring, {-1.0f, 0.5f, -1.0});
    writeEntry(*ring, {0.0f, 0.0f, -1.0});
    writeEntry(*ring, {1.0f, 6.0f, -1.0});
    writeEntry(*ring, {-6.0f, 2.0f, -1.0});
    writeEntry(*ring, {kNaN, -kInf, -1.0});
    writeEntry(*ring, {0.0f, 0.0f, -1.0});
    trace.advance(0.0);
    EXPECT_EQ(trace.history()[1021], 0.0f);
    EXPECT_EQ(trace.history()[1022], -6.0f);
    EXPECT_EQ(trace.history()[1023], 6.0f);
    // Pixel column 400 of 401 spans history 1021..1023 and keeps the first of equal magnitudes.
    std::vector<float> columns;
    trace.pixelColumns(400.0f, columns);
    EXPECT_EQ(columns[400], -6.0f);
    EXPECT_EQ(columns[398], 0.0f);
}

TEST(GainTrace, EmptyAndNotLiveAfterFourSecondsAtZeroDecibels) {
    auto ring = columnRing();
    GainTrace trace(*ring, 24.0f);
    EXPECT_FALSE(trace.isLive());
    writeEntry(*ring, {-3.0f, -3.0f, 4.0});
    trace.advance(0.0);
    EXPECT_TRUE(trace.isLive());
    // The beat does not keep the gain trace alive.
    writeEntry(*ring, {0.0f, 0.0f, 4.0}, 1024);
    trace.advance(0.0);
    EXPECT_TRUE(trace.empty());
    EXPECT_FALSE(trace.isLive());
}

TEST(GainTrace, CutsShadeInRunsByDepth) {
    struct Case {
        float db;
        int level;
    };
    const Case cases[] = {{6.0f, 0}, {0.0f, 0}, {-0.5f, 0}, {-1.0f, 1}, {-6.0f, 4}, {-24.0f, 7}, {-120.0f, 8}};
    for (const Case& c : cases) EXPECT_EQ(GainTrace::shadeLevel(c.db), c.level) << c.db;

    const std::vector<float> columns{-6.0f, -6.0f, 0.0f, 3.0f, -6.0f, -24.0f, -24.0f};
    std::vector<GainTrace::ShadeRun> runs;
    GainTrace::shadeRuns(columns, runs);
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].first, 0u);
    EXPECT_EQ(runs[0].count, 2u);
    EXPECT_EQ(runs[0].level, 4);
    EXPECT_EQ(runs[1].first, 4u);
    EXPECT_EQ(runs[1].count, 1u);
    EXPECT_EQ(runs[2].first, 5u);
    EXPECT_EQ(runs[2].count, 2u);
    EXPECT_EQ(runs[2].level, 7);
}

} // namespace
} // namespace kit::test
