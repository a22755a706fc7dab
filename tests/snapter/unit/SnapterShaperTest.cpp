#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/snapter/unit/ShaperFixture.h"

namespace {

using namespace ozr;
using namespace ozr::test;

Stereo sine(std::size_t frames, double sampleRate, float amplitude, std::size_t silentFrames = 0) {
    Stereo s(frames);
    for (std::size_t i = silentFrames; i < frames; ++i) {
        const double t = static_cast<double>(i - silentFrames) / sampleRate;
        s.left[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 220.0 * t));
        s.right[i] = amplitude * static_cast<float>(std::sin(2.0 * M_PI * 330.0 * t));
    }
    return s;
}

TEST(SnapterShaper, NeutralSettingsAreBitExactDelayedByTheLatency) {
    struct Case {
        double sampleRate;
        bool lookahead;
        std::uint32_t latency;
    } cases[] = {{48000, false, 0}, {48000, true, 240}, {44100, true, 221}, {96000, false, 0}};
    for (const Case& c : cases) {
        Shaper s;
        s.set(kLookahead, c.lookahead ? 1.0 : 0.0);
        s.set(kSpeed, 80.0);
        ASSERT_TRUE(s.activate(c.sampleRate));
        EXPECT_EQ(s.plugin().latencySamples(), c.latency);
        const Stereo in = drumHits(20000, c.sampleRate);
        const Stereo out = s.process(in, 333);
        for (std::size_t i = 0; i < in.frames(); ++i) {
            const float l = i < c.latency ? 0.0f : in.left[i - c.latency];
            const float r = i < c.latency ? 0.0f : in.right[i - c.latency];
            ASSERT_EQ(out.left[i], l) << c.sampleRate << " frame " << i;
            ASSERT_EQ(out.right[i], r) << c.sampleRate << " frame " << i;
        }
    }
}

TEST(SnapterShaper, DeltaAloneIsSilence) {
    Shaper s;
    s.set(kDelta, 1.0);
    s.set(kLookahead, 1.0);
    ASSERT_TRUE(s.activate(48000));
    const Stereo out = s.process(drumHits(9600, 48000));
    for (std::size_t i = 0; i < out.frames(); ++i) {
        ASSERT_EQ(out.left[i], 0.0f) << i;
        ASSERT_EQ(out.right[i], 0.0f) << i;
    }
}

TEST(SnapterShaper, ClipKeepsEverythingAtOrBelowOneAndSoftensAboveSevenTenths) {
    Shaper s;
    s.set(kClip, 1.0);
    ASSERT_TRUE(s.activate(48000));
    Stereo ramp(4801);
    for (std::size_t i = 0; i < ramp.frames(); ++i) {
        ramp.left[i] = -3.0f + 6.0f * static_cast<float>(i) / 4800.0f;
        ramp.right[i] = -ramp.left[i];
    }
    const Stereo out = s.process(ramp);
    for (std::size_t i = 0; i < ramp.frames(); ++i) {
        const float x = ramp.left[i];
        const float y = out.left[i];
        ASSERT_LE(std::fabs(y), 1.0f) << x;
        if (std::fabs(x) <= 0.7f) {
            ASSERT_EQ(y, x);
        } else {
            // The bend starts with a slope of 1, so just above 0.7 a sample may keep its value.
            if (std::fabs(x) > 0.75f) {
                ASSERT_LT(std::fabs(y), std::fabs(x)) << x;
            } else {
                ASSERT_LE(std::fabs(y), std::fabs(x)) << x;
            }
            ASSERT_GT(std::fabs(y), 0.7f) << x;
            ASSERT_EQ(std::signbit(y), std::signbit(x));
        }
        ASSERT_EQ(out.right[i], -y);
    }

    Shaper boosted;
    boosted.set(kClip, 1.0);
    boosted.set(kAttack, 100.0);
    boosted.set(kSustain, 100.0);
    ASSERT_TRUE(boosted.activate(48000));
    const Stereo hits = boosted.process(drumHits(48000, 48000, 0.9f));
    float peak = 0.0f;
    for (std::size_t i = 0; i < hits.frames(); ++i)
        peak = std::max({peak, std::fabs(hits.left[i]), std::fabs(hits.right[i])});
    EXPECT_LE(peak, 1.0f);
    EXPECT_GT(peak, 0.95f);
}

// The gain in dB that the shaper applied, one value per ring entry.
std::vector<kit::TraceEntry> gainEntries(Shaper& s) {
    std::uint64_t position = 0;
    return readAll(s.plugin().gainRing(), position);
}

TEST(SnapterShaper, AttackRaisesTheStartOfAHitAndNegativeAttackLowersItByAsMuch) {
    std::vector<kit::TraceEntry> gains[2];
    const double attacks[2] = {100.0, -100.0};
    for (int k = 0; k < 2; ++k) {
        Shaper s;
        s.set(kAttack, attacks[k]);
        ASSERT_TRUE(s.activate(48000));
        s.process(sine(96000, 48000, 0.5f, 4800));
        gains[k] = gainEntries(s);
        ASSERT_EQ(gains[k].size(), 2000u);
    }
    // Silence first: no gain.
    for (int i = 0; i < 100; ++i) EXPECT_EQ(gains[0][i].max, 0.0f) << i;
    // The boost comes within a few milliseconds of the onset...
    float earlyPeak = 0.0f;
    for (int i = 100; i < 110; ++i) earlyPeak = std::max(earlyPeak, gains[0][i].max);
    EXPECT_GT(earlyPeak, 10.0f);
    EXPECT_LE(earlyPeak, 24.0f);
    // ...and falls back towards 0 dB as the slow envelope catches up.
    EXPECT_LT(gains[0].back().max, 0.05f);
    EXPECT_GE(gains[0].back().min, 0.0f);
    // Attack -100 % cuts by exactly as many dB.
    for (std::size_t i = 0; i < gains[0].size(); ++i) {
        ASSERT_EQ(gains[1][i].min, -gains[0][i].max) << i;
        ASSERT_EQ(gains[1][i].max, -gains[0][i].min) << i;
    }
}

// A step from silence to a steady level: +0.5 on the left, -0.25 on the right.
Stereo step(std::size_t frames, std::size_t silentFrames) {
    Stereo s(frames);
    std::fill(s.left.begin() + static_cast<std::ptrdiff_t>(silentFrames), s.left.end(), 0.5f);
    std::fill(s.right.begin() + static_cast<std::ptrdiff_t>(silentFrames), s.right.end(), -0.25f);
    return s;
}

// The gain the shaper applied to each frame of a steady level, in dB, from the output.
std::vector<double> appliedGainDb(const Stereo& in, const Stereo& out, std::size_t first) {
    std::vector<double> db;
    for (std::size_t i = first; i < in.frames(); ++i) {
        const double left = 20.0 * std::log10(static_cast<double>(out.left[i]) / in.left[i]);
        const double right = 20.0 * std::log10(static_cast<double>(out.right[i]) / in.right[i]);
        EXPECT_NEAR(left, right, 1e-5) << "frame " << i; // one gain for both channels
        db.push_back(left);
    }
    return db;
}

std::size_t loudest(const std::vector<double>& v) {
    return static_cast<std::size_t>(std::max_element(v.begin(), v.end()) - v.begin());
}

// At the onset the slow envelope is still below -60 dBFS, so the target is the full
// +24 dB and the gain follows it with its 1 ms smoothing: 24 x (1 - 1/e) dB by 1 ms. Then
// the slow envelope catches up, the target falls and meets the rising gain after 2.6 ms.
// (The other figures are the gain law worked through in double precision.)
TEST(SnapterShaper, AttackOnAStepReaches15DbBy1MsAndPeaksAt2Point6Ms) {
    Shaper s;
    s.set(kAttack, 100.0);
    ASSERT_TRUE(s.activate(48000));
    const Stereo in = step(480 + 960, 480);
    const Stereo out = s.process(in, 64);
    for (std::size_t i = 0; i < 480; ++i) ASSERT_EQ(out.left[i], 0.0f) << i;
    const std::vector<double> db = appliedGainDb(in, out, 480);
    // Frame of the hit (1 = its first) and the gain there.
    const struct {
        std::size_t frame;
        double db;
    } expected[] = {
        {1, 24.0 * (1.0 - std::exp(-1.0 / 48.0))},
        {24, 9.4433},
        {48, 24.0 * (1.0 - std::exp(-1.0))}, // 15.171
        {96, 20.7520},
        {125, 21.6756},                      // the peak
        {480, 10.8113},
        {960, 5.5984},
    };
    for (const auto& e : expected) EXPECT_NEAR(db[e.frame - 1], e.db, 0.01) << "frame " << e.frame << " of the hit";
    EXPECT_NEAR(static_cast<double>(loudest(db) + 1), 125.0, 2.0); // the top is flat to 0.001 dB
}

// The time scale 0.5 x 8^speed stretches everything the detector does eightfold from
// Speed 0 to Speed 100. After a step the boost returns to 0 dB as the slow envelope
// rises, so its tail falls with the slow rise time constant: 12.5 ms at Speed 0, 100 ms
// at Speed 100 (measured between 3 and 5 time constants, where the 1 ms smoothing of the
// gain no longer matters). The peaks are the gain law worked through in double precision.
TEST(SnapterShaper, SpeedStretchesTheReturnOfTheBoostEightfold) {
    const struct {
        double speed;
        double tauMs;       // slow rise
        std::size_t peakAt; // frame of the hit
        double peakDb;
    } cases[] = {{0.0, 12.5, 89, 18.2452}, {100.0, 100.0, 403, 23.9945}};
    double measured[2] = {};
    for (int k = 0; k < 2; ++k) {
        const auto& c = cases[k];
        Shaper s;
        s.set(kAttack, 100.0);
        s.set(kSpeed, c.speed);
        ASSERT_TRUE(s.activate(48000));
        const Stereo in = step(static_cast<std::size_t>(c.tauMs * 48.0 * 5.0) + 960, 960);
        const std::vector<double> db = appliedGainDb(in, s.process(in), 960);
        EXPECT_NEAR(static_cast<double>(loudest(db) + 1), static_cast<double>(c.peakAt), 2.0) << c.speed;
        EXPECT_NEAR(db[loudest(db)], c.peakDb, 0.01) << c.speed;
        const auto at = [&](double ms) { return db[static_cast<std::size_t>(std::lround(ms * 48.0)) - 1]; };
        measured[k] = 2.0 * c.tauMs / std::log(at(3.0 * c.tauMs) / at(5.0 * c.tauMs));
        EXPECT_NEAR(measured[k], c.tauMs, c.tauMs * 0.03) << c.speed;
    }
    EXPECT_NEAR(measured[1] / measured[0], 8.0, 0.08);
}

TEST(SnapterShaper, SustainLengthensADecayingTailUpTo24Db) {
    Shaper s;
    s.set(kSustain, 100.0);
    ASSERT_TRUE(s.activate(48000));
    Stereo tail(48000);
    for (std::size_t i = 0; i < tail.frames(); ++i)
        tail.left[i] = tail.right[i] = static_cast<float>(std::exp(-static_cast<double>(i) / 4800.0)) *
                                       (i % 2 ? 0.8f : -0.8f);
    s.process(tail);
    float most = 0.0f;
    for (const auto& e : gainEntries(s)) {
        EXPECT_GE(e.min, 0.0f);
        most = std::max(most, e.max);
    }
    EXPECT_GT(most, 12.0f);
    EXPECT_LE(most, 24.0f);
}

TEST(SnapterShaper, MixGlidesWithA20MsTimeConstantAndResetJumps) {
    // With Clip on and no shaping, the wet signal is the clipped one, so Mix shows as the
    // share of the clipping in the output.
    Shaper s;
    s.set(kClip, 1.0);
    ASSERT_TRUE(s.activate(48000));
    const float x = 0.9f;
    const float wet = softClip(x, 1.0f);
    Stereo in(4000);
    std::fill(in.left.begin(), in.left.end(), x);
    std::fill(in.right.begin(), in.right.end(), x);
    Stereo out(in.frames());
    s.run(in, out, 64, 0, 1000);
    EXPECT_EQ(out.left[999], wet);

    s.set(kMix, 0.0);
    s.run(in, out, 64, 1000, 3000);
    for (std::size_t n : {480u, 960u, 1920u}) {
        const double share = (out.left[1000 + n - 1] - x) / (wet - x);
        EXPECT_NEAR(share, std::exp(-static_cast<double>(n) / 960.0), 2e-3) << n;
    }

    s.set(kMix, 100.0);
    s.plugin().reset();
    s.run(in, out, 64, 0, 1);
    EXPECT_EQ(out.left[0], wet);
}

TEST(SnapterShaper, LookaheadChangedWhileActiveWaitsForTheNextActivation) {
    Shaper s;
    ASSERT_TRUE(s.activate(48000));
    s.set(kLookahead, 1.0);
    EXPECT_EQ(s.plugin().latencySamples(), 240u);
    const Stereo in = drumHits(2000, 48000);
    EXPECT_EQ(s.process(in).left, in.left);

    ASSERT_TRUE(s.activate(48000));
    const Stereo late = s.process(in);
    for (std::size_t i = 0; i < in.frames(); ++i) ASSERT_EQ(late.left[i], i < 240 ? 0.0f : in.left[i - 240]) << i;
}

TEST(SnapterShaper, BlockSizesAboveAndBelowTheChunkGiveTheSameResult) {
    const auto render = [](std::uint32_t block, std::vector<kit::TraceEntry>& gains) {
        Shaper s;
        s.set(kAttack, 70.0);
        s.set(kSustain, -45.0);
        s.set(kClip, 1.0);
        s.set(kMix, 80.0);
        s.set(kLookahead, 1.0);
        EXPECT_TRUE(s.activate(48000));
        const Stereo in = drumHits(1000, 48000);
        Stereo out(in.frames());
        s.run(in, out, block, 0, SIZE_MAX, true, 120.0);
        std::uint64_t position = 0;
        gains = readAll(s.plugin().gainRing(), position);
        return out;
    };
    std::vector<kit::TraceEntry> reference;
    const Stereo whole = render(1000, reference);
    ASSERT_EQ(reference.size(), 20u);
    for (std::uint32_t block : {1u, 7u, 256u, 737u}) {
        std::vector<kit::TraceEntry> gains;
        const Stereo split = render(block, gains);
        EXPECT_EQ(split.left, whole.left) << block;
        EXPECT_EQ(split.right, whole.right) << block;
        ASSERT_EQ(gains.size(), reference.size()) << block;
        for (std::size_t i = 0; i < gains.size(); ++i) {
            EXPECT_EQ(gains[i].min, reference[i].min) << block << " entry " << i;
            EXPECT_EQ(gains[i].max, reference[i].max) << block << " entry " << i;
            EXPECT_NEAR(gains[i].beat, reference[i].beat, 1e-9) << block << " entry " << i;
        }
    }
}

TEST(SnapterShaper, NonFiniteInputLeavesTheShaperAsIfItWereSilence) {
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(), 3e38f};
    const std::size_t at[] = {1000, 1001, 5000, 7000};
    const auto render = [&](bool poisoned, double mix) {
        Shaper s;
        s.set(kAttack, 80.0);
        s.set(kSustain, 60.0);
        s.set(kMix, mix);
        EXPECT_TRUE(s.activate(48000));
        Stereo in = drumHits(12000, 48000);
        for (int k = 0; k < 4; ++k) {
            in.left[at[k]] = poisoned ? bad[k] : 0.0f;
            in.right[at[k] + 1] = poisoned ? bad[k] : 0.0f;
        }
        Stereo out = s.process(in);
        std::uint64_t position = 0;
        for (const auto& e : readAll(s.plugin().gainRing(), position)) {
            EXPECT_TRUE(std::isfinite(e.min) && std::isfinite(e.max));
        }
        return out;
    };
    for (double mix : {100.0, 50.0}) {
        const Stereo clean = render(false, mix);
        const Stereo poisoned = render(true, mix);
        for (std::size_t i = 0; i < clean.frames(); ++i) {
            const bool badLeft = i == at[0] || i == at[1] || i == at[2] || i == at[3];
            const bool badRight = i == at[0] + 1 || i == at[1] + 1 || i == at[2] + 1 || i == at[3] + 1;
            if (!badLeft) {
                ASSERT_EQ(poisoned.left[i], clean.left[i]) << mix << " frame " << i;
            }
            if (!badRight) {
                ASSERT_EQ(poisoned.right[i], clean.right[i]) << mix << " frame " << i;
            }
        }
        // The bad samples themselves pass through as they came.
        if (mix == 100.0) {
            EXPECT_TRUE(std::isnan(poisoned.left[at[0]]));
            EXPECT_EQ(poisoned.left[at[1]], std::numeric_limits<float>::infinity());
        }
    }
}

TEST(SnapterShaper, RingsGetOneEntryPerMillisecondAndSilenceIsZero) {
    Shaper s;
    ASSERT_TRUE(s.activate(48000));
    Stereo silence(4800);
    s.process(silence, 100);
    const kit::TraceRing* rings[] = {&s.plugin().waveformRing(), &s.plugin().gainRing()};
    for (const kit::TraceRing* ring : rings) {
        EXPECT_EQ(ring->written.load(), 100u);
        std::uint64_t position = 0;
        for (const auto& e : readAll(*ring, position)) {
            EXPECT_EQ(e.min, 0.0f);
            EXPECT_EQ(e.max, 0.0f);
            EXPECT_EQ(e.beat, -1.0);
        }
    }

    // The waveform entries hold the mono sound the gain is applied to.
    Stereo dc(48);
    std::fill(dc.left.begin(), dc.left.end(), 0.5f);
    std::fill(dc.right.begin(), dc.right.end(), -0.25f);
    s.process(dc);
    EXPECT_EQ(s.plugin().waveformRing().entries[100].min, 0.125f);

    // A new activation keeps counting; at 44.1 kHz an entry is 44 frames.
    ASSERT_TRUE(s.activate(44100));
    EXPECT_EQ(s.plugin().waveformRing().framesPerEntry, 44u);
    s.process(Stereo(440));
    EXPECT_EQ(s.plugin().waveformRing().written.load(), 111u);
    EXPECT_EQ(s.plugin().gainRing().written.load(), 111u);
}

} // namespace
