#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "kit/editor/Snapshot.h"

namespace kit::test {
namespace {

TEST(Snapshot, UnpremultipliesOnlyPartlyTransparentPixels) {
    std::vector<std::uint8_t> px = {
        64, 0, 0, 128,     // half transparent: straight alpha
        10, 20, 30, 0,     // transparent: as it is
        10, 20, 30, 255,   // opaque: as it is
        200, 100, 1, 100,  // a value that would exceed 255 is capped
        1, 2, 3, 3,
    };
    snapshot::unpremultiply(px.data(), px.size() / 4);
    EXPECT_EQ(px, (std::vector<std::uint8_t>{127, 0, 0, 128, 10, 20, 30, 0, 10, 20, 30, 255, 255, 255, 2, 100, 85, 170,
                                             255, 3}));
}

TEST(Snapshot, StateShotOnSecondConsecutiveFrameOnly) {
    // Browser open for three frames, closed, open for two: two pictures.
    const bool states[] = {true, true, true, false, true, true};
    int counter = 0;
    int shots = 0;
    for (bool s : states) shots += snapshot::stateShot(counter, s);
    EXPECT_EQ(shots, 2);
}

TEST(Snapshot, ResizedAndLayoutCounters) {
    int resized = -1;
    EXPECT_FALSE(snapshot::resizedShot(resized));
    // Two resizes before the next frame: one picture.
    resized = 0;
    resized = 0;
    EXPECT_TRUE(snapshot::resizedShot(resized));
    EXPECT_FALSE(snapshot::resizedShot(resized));
    int layout = 0;
    std::vector<int> frames;
    for (int f = 1; f <= 45; ++f)
        if (snapshot::layoutShot(layout)) frames.push_back(f);
    EXPECT_EQ(frames, (std::vector<int>{1, 40}));
}

TEST(Snapshot, FileNameAndStatisticsLine) {
    EXPECT_EQ(snapshot::frameFileName("/tmp/x", 1), "/tmp/x/frame-00001.png");
    EXPECT_EQ(snapshot::frameFileName("", 123456), "/frame-123456.png");
    EXPECT_EQ(snapshot::statisticsLine(58, 2, 0.0071234),
              "   frames: 58 in the busiest second, a frame every 2 tick(s), 7.12 ms each\n");
}

} // namespace
} // namespace kit::test
