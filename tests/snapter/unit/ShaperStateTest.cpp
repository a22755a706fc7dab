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

// The one-pole coefficient for a time constant in milliseconds at 48 kHz, in double.
double onePole48k(double milliseconds) { return 1.0 - std::exp(-1000.0 / (milliseconds * 48000.0)); }

// Within a relative 2e-5 (single-precision rounding over thousands of frames stays below 3e-6)
// or 1e-9 absolute near zero.
void expectClose(double got, double expected, const char* what, float speed, int frame) {
    EXPECT_NEAR(got, expected, 2e-5 * std::fabs(expected) + 1e-9) << what << " at speed " << speed << ", frame " << frame;
}

// A step of 0.5 from silence: the fast envelope is one pole towards it, the slow one a
// second pole behind the first, both with their rise time constants, 0.5 and 25 ms times
// 0.5 x 8^speed.
TEST(ShaperState, OnAStepTheEnvelopesRiseWithTheirRiseTimeConstants) {
    const double x = 0.5;
    for (float speed : {0.0f, 0.33f, 1.0f}) {
        const double scale = 0.5 * std::pow(8.0, static_cast<double>(speed));
        const double a = onePole48k(0.5 * scale), b = onePole48k(25.0 * scale);
        ShaperState s;
        prepareShaper(s, 48000.0);
        setShaperSpeed(s, speed);
        int frame = 0;
        for (int at : {1, 2, 12, 24, 48, 240, 960, 4800}) {
            while (frame < at) {
                advanceDetector(s, 0.5f, -0.25f);
                ++frame;
            }
            const double fast = x * (1.0 - std::pow(1.0 - a, at));
            const double slow = x * (1.0 - std::pow(1.0 - b, at) -
                                     b * (1.0 - a) * (std::pow(1.0 - b, at) - std::pow(1.0 - a, at)) / (a - b));
            expectClose(s.fastEnvelope, fast, "fast", speed, at);
            expectClose(s.slowEnvelope, slow, "slow", speed, at);
        }
    }
}

// The step ends with a detector window (17 ms, 816 frames at 48 kHz). Its peak is held
// for one more window; then the fast envelope falls with its fall time constant, 20 ms
// times 0.5 x 8^speed, and the slow one follows it down with 250 ms times the same.
TEST(ShaperState, AfterThePeakHoldTheEnvelopesFallWithTheirFallTimeConstants) {
    const double x = 0.5;
    const int window = 816;
    for (float speed : {0.0f, 0.33f, 1.0f}) {
        const double scale = 0.5 * std::pow(8.0, static_cast<double>(speed));
        const double a = onePole48k(20.0 * scale), b = onePole48k(250.0 * scale);
        ShaperState s;
        prepareShaper(s, 48000.0);
        ASSERT_EQ(s.windowLength, window);
        setShaperSpeed(s, speed);
        // Long enough for both envelopes to settle on the step, even at speed 1 (in single
        // precision they stop a hair below it, where a step rounds to nothing).
        for (int i = 0; i < 60 * window; ++i) advanceDetector(s, -0.5f, 0.125f);
        for (int i = 0; i < window; ++i) {
            advanceDetector(s, 0.0f, 0.0f);
            ASSERT_NEAR(s.fastEnvelope, x, 1e-5) << "held, frame " << i << " at speed " << speed;
        }
        ASSERT_NEAR(s.slowEnvelope, x, 1e-4) << speed;
        const double fast0 = s.fastEnvelope, slow0 = s.slowEnvelope;
        int frame = 0;
        for (int at : {1, 2, 48, 480, 2400, 4800}) {
            while (frame < at) {
                advanceDetector(s, 0.0f, 0.0f);
                ++frame;
            }
            const double fast = fast0 * std::pow(1.0 - a, at);
            const double slow = slow0 * std::pow(1.0 - b, at) +
                                fast0 * b * (1.0 - a) * (std::pow(1.0 - b, at) - std::pow(1.0 - a, at)) / (a - b);
            expectClose(s.fastEnvelope, fast, "fast", speed, at);
            expectClose(s.slowEnvelope, slow, "slow", speed, at);
        }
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
