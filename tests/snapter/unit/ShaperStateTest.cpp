#include <gtest/gtest.h>

#include <cmath>

#include "product/snapter/ShaperState.h"

namespace {

using namespace ozr;

TEST(ShaperState, WorkedTargetGains) {
    struct Case {
        float ratioDb, attack, sustain, expectedDb;
    } cases[] = {
        {6.0f, 0.5f, 0.0f, 3.0f},      // a rise of 6 dB at Attack 50 %
        {-4.0f, 0.0f, 0.5f, 6.0f},     // a decay of 4 dB at Sustain 50 %: three times as strong
        {-10.0f, 0.0f, -1.0f, -24.0f}, // -30 dB asked for, limited
        {20.0f, 1.0f, 0.0f, 20.0f},
        {40.0f, 1.0f, 0.0f, 24.0f},
        {6.0f, 0.0f, 1.0f, 0.0f},      // Sustain does nothing while the level rises
        {-6.0f, 1.0f, 0.0f, 0.0f},     // Attack does nothing while it falls
    };
    for (const Case& c : cases) {
        const float slow = 0.1f;
        const float fast = slow * static_cast<float>(std::pow(10.0, c.ratioDb / 20.0));
        EXPECT_NEAR(targetGainDb(envelopeRatioDb(fast, slow), c.attack, c.sustain), c.expectedDb, 1e-4)
            << c.ratioDb << " dB at A " << c.attack << " S " << c.sustain;
    }
}

TEST(ShaperState, LevelsBelowMinus60DbCountAsSilence) {
    EXPECT_EQ(envelopeRatioDb(0.0f, 0.0f), 0.0f);
    EXPECT_EQ(envelopeRatioDb(0.0005f, 0.0001f), 0.0f);
    EXPECT_NEAR(envelopeRatioDb(0.01f, 0.0f), 20.0f, 1e-4);
}

TEST(ShaperState, SpeedSetsTheEnvelopeTimeConstants) {
    struct Case {
        float speed;
        double fastRise, fastFall, slowRise, slowFall; // milliseconds
    } cases[] = {
        {0.0f, 0.25, 10.0, 12.5, 125.0},
        {0.33f, 0.49655, 19.862, 24.827, 248.27},
        {1.0f, 2.0, 80.0, 100.0, 1000.0},
    };
    for (const Case& c : cases) {
        ShaperState s;
        prepareShaper(s, 48000.0);
        setShaperSpeed(s, c.speed);
        const auto ms = [](float coefficient) { return -1000.0 / (48000.0 * std::log(1.0 - coefficient)); };
        EXPECT_NEAR(ms(s.fastRise), c.fastRise, c.fastRise * 2e-3) << c.speed;
        EXPECT_NEAR(ms(s.fastFall), c.fastFall, c.fastFall * 2e-3) << c.speed;
        EXPECT_NEAR(ms(s.slowRise), c.slowRise, c.slowRise * 2e-3) << c.speed;
        EXPECT_NEAR(ms(s.slowFall), c.slowFall, c.slowFall * 2e-3) << c.speed;
    }
}

TEST(ShaperState, PrepareSizesThePeakHoldAndTheGainSmoothing) {
    ShaperState s;
    prepareShaper(s, 44100.0);
    EXPECT_EQ(s.windowLength, 750); // 17 ms at 44.1 kHz is 749.7 frames
    EXPECT_FLOAT_EQ(s.gainCoefficient, static_cast<float>(1.0 - std::exp(-1000.0 / 44100.0)));
    prepareShaper(s, 10.0);
    EXPECT_EQ(s.windowLength, 1);
}

TEST(ShaperState, ThePeakIsHeldForOneWindowAfterItsOwn) {
    ShaperState s;
    prepareShaper(s, 1000.0); // 17-frame windows
    s.attack = 1.0f;
    advanceShaper(s, 0.5f, -0.9f);
    for (int i = 1; i < 17; ++i) advanceShaper(s, 0.0f, 0.0f);
    EXPECT_EQ(s.heldPeak, 0.9f);
    EXPECT_EQ(s.windowPeak, 0.0f);
    for (int i = 0; i < 17; ++i) advanceShaper(s, 0.0f, 0.0f);
    EXPECT_EQ(s.heldPeak, 0.0f);
}

TEST(ShaperState, SoftClipStaysBelowOneAndLeavesQuietSamplesAlone) {
    EXPECT_EQ(softClip(0.7f, 1.0f), 0.7f);
    EXPECT_EQ(softClip(-0.5f, 1.0f), -0.5f);
    EXPECT_LT(softClip(0.8f, 1.0f), 0.8f);
    EXPECT_GT(softClip(0.8f, 1.0f), 0.7f);
    EXPECT_LE(softClip(1e6f, 1.0f), 1.0f);
    EXPECT_EQ(softClip(-1e6f, 1.0f), -1.0f);
    EXPECT_NEAR(softClip(2.0f, 0.5f), 1.5f, 1e-4); // half way between 2 and (almost) the ceiling
}

} // namespace
