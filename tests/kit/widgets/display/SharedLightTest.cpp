// The light and the trail come out the same, to the bit, whether the calling thread lights
// every pixel column alone or a pool of threads shares them out: every pixel adds up the same
// passes in the same order, and the rows each part lit are all taken in. Guards against a
// part that lights a neighbour's columns or rows, or leaves its lit rows out of the frame's.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/ui/WorkerPool.h"
#include "kit/widgets/display/TraceLight.h"
#include "kit/widgets/display/TraceTrail.h"

namespace kit::test {
namespace {

using ui::TraceLight;
using ui::TraceTrail;

struct Drawn {
    TraceLight light;
    TraceTrail trail;
};

// Three frames of a band, its outline and a glowing line at zoom 1.5, with cuts, taken into a
// trail that follows the scroll and fades, drawn with the pool given (none: alone).
void drawFrames(Drawn& d, ui::WorkerPool* pool) {
    d.light.workers = pool;
    d.trail.workers = pool;
    constexpr std::size_t n = 301;
    std::vector<float> top(n), bottom(n), line(n);
    for (int frame = 0; frame < 3; ++frame) {
        for (std::size_t j = 0; j < n; ++j) {
            const float x = static_cast<float>(j + 7 * frame);
            const float swing = 40.0f * std::fabs(std::sin(x * 0.05f)) * std::exp(-std::fmod(x, 60.0f) / 20.0f);
            top[j] = 60.0f - swing;
            bottom[j] = 60.0f + swing;
            line[j] = 60.0f - 30.0f * std::sin(x * 0.031f);
        }
        ui::resetLight(d.light, 450, 180, 1.5f);
        ui::addBand(d.light, top.data(), bottom.data(), n, 0.28f);
        const float* outline[] = {top.data(), bottom.data()};
        const ui::StrokePass thin[] = {{1.0f, 0.6f}};
        ui::addStroke(d.light, outline, n, thin, 0.0f, 120.0f);
        ui::dimColumns(d.light, 40.0f + frame, 90.0f, 0.6f);
        const float* gain[] = {line.data()};
        const ui::StrokePass glow[] = {{18.0f, 0.1f}, {6.0f, 0.3f}, {1.5f, 1.6f}};
        ui::addStroke(d.light, gain, n, glow, 10.0f, 58.5f);
        ui::addStroke(d.light, gain, n, glow, 61.5f, 120.0f);
        ui::fadeTrail(d.trail, 0.8f, 10.5f);
        ui::mergeTrail(d.trail, d.light, ui::kTrailStrength);
    }
}

TEST(SharedLight, ComesOutTheSameHoweverThePixelsAreSharedOut) {
    Drawn alone;
    drawFrames(alone, nullptr);
    ASSERT_LT(alone.light.firstLit, alone.light.endLit);
    ASSERT_LT(alone.trail.firstLit, alone.trail.endLit);
    for (unsigned helpers : {1u, 2u, 6u}) {
        ui::WorkerPool pool(helpers);
        Drawn shared;
        drawFrames(shared, &pool);
        EXPECT_TRUE(shared.light.level == alone.light.level) << helpers << " helpers: the light's levels";
        EXPECT_EQ(shared.light.firstLit, alone.light.firstLit) << helpers << " helpers";
        EXPECT_EQ(shared.light.endLit, alone.light.endLit) << helpers << " helpers";
        EXPECT_TRUE(shared.light.keep == alone.light.keep) << helpers << " helpers: the shade";
        EXPECT_TRUE(shared.trail.level == alone.trail.level) << helpers << " helpers: the trail's levels";
        EXPECT_EQ(shared.trail.firstLit, alone.trail.firstLit) << helpers << " helpers";
        EXPECT_EQ(shared.trail.endLit, alone.trail.endLit) << helpers << " helpers";
    }
}

TEST(SharedLight, APoolRunsEveryPartOnceAndOnlyWhileRunIsCalled) {
    ui::WorkerPool pool(3);
    ASSERT_EQ(pool.parts(), 4u);
    for (int run = 0; run < 200; ++run) {
        std::vector<int> calls(pool.parts(), 0);
        pool.run([&](unsigned part) { ++calls[part]; });
        EXPECT_EQ(calls, std::vector<int>(pool.parts(), 1)) << "run " << run;
    }
    ui::WorkerPool none(0);
    int alone = 0;
    none.run([&](unsigned part) { alone += static_cast<int>(part) + 1; });
    EXPECT_EQ(alone, 1);
    EXPECT_LE(ui::WorkerPool(50).parts(), ui::WorkerPool::kMostParts);
}

} // namespace
} // namespace kit::test
