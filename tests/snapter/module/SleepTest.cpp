// Snapter in silence, through its module: the tail it tells the host, the statuses that let
// a host stop calling, the output's constant mask, and sound after a long silence that
// comes out exactly as if the plug-in had never rested.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/snapter/module/SnapterModule.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

constexpr uint32_t kBlock = 512;
constexpr clap_id kSpeed = 2;
constexpr clap_id kLookahead = 6;

struct Setup {
    double rate = 48000.0;
    bool lookahead = false;
    double speed = 33.3;
};

// An activated Snapter with Attack 60 %, Sustain -40 % and the setup's Lookahead and Speed.
struct Shaper {
    TestHost host;
    PluginInstance p;
    explicit Shaper(const Setup& s) : p(snapterModule(), host) {
        InputEvents e;
        e.paramValue(0, 0, 60.0);
        e.paramValue(0, 1, -40.0);
        e.paramValue(0, kSpeed, s.speed);
        e.paramValue(0, kLookahead, s.lookahead ? 1.0 : 0.0);
        p.params()->flush(p.plugin(), e.list(), OutputEvents().list());
        EXPECT_TRUE(p.activate(s.rate, kBlock));
    }
    // One call; `markSilent` sets the input's constant mask, as hosts do for silence. The
    // output's mask is kept.
    clap_process_status run(AudioPorts& in, AudioPorts& out, uint32_t frames, const InputEvents* e = nullptr,
                             bool markSilent = false) {
        clap_process call = p.makeProcess(in, out, frames, e);
        if (markSilent) const_cast<clap_audio_buffer*>(call.audio_inputs)[0].constant_mask = 3; // the test host's own buffers
        const clap_process_status status = p.process(call);
        outputMask = call.audio_outputs[0].constant_mask;
        return status;
    }
    uint64_t outputMask = 0;
    uint32_t tail() const {
        const auto* t = p.extension<clap_plugin_tail>(CLAP_EXT_TAIL);
        return t && t->get ? t->get(p.plugin()) : 0;
    }
};

// Full-scale noise: every sample of it reaches the detector's peak.
void fillNoise(AudioPorts& in, uint32_t& seed) {
    for (uint32_t c = 0; c < 2; ++c)
        for (float& v : in.channel(0, c)) {
            seed = seed * 1664525u + 1013904223u;
            v = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        }
}

void fill(AudioPorts& in, float value) {
    for (uint32_t c = 0; c < 2; ++c)
        for (float& v : in.channel(0, c)) v = value;
}

TEST(SnapterTail, IsTheLookaheadAndTheShapersSettlingAtTheRate) {
    struct Case {
        double rate;
        uint32_t lookahead; // 5 ms, rounded
    };
    for (const Case c : {Case{44100.0, 221}, Case{48000.0, 240}}) {
        const uint32_t off = Shaper({c.rate, false}).tail();
        const uint32_t on = Shaper({c.rate, true}).tail();
        EXPECT_EQ(on - off, c.lookahead) << c.rate;
        // The slow envelope's 250 ms fall from full scale to the floor alone is 1.7 s.
        EXPECT_GT(off, static_cast<uint32_t>(1.7 * c.rate)) << c.rate;
        EXPECT_LT(off, static_cast<uint32_t>(2.5 * c.rate)) << c.rate;
        EXPECT_GT(Shaper({c.rate, false, 100.0}).tail(), 3 * off) << "slower envelopes at Speed 100 %";
    }
}

TEST(SnapterTail, FollowsTheRateOfEachActivation) {
    Shaper s({48000.0, false});
    const uint32_t at48k = s.tail();
    s.p.deactivate();
    ASSERT_TRUE(s.p.activate(44100.0, kBlock));
    EXPECT_EQ(s.tail(), Shaper({44100.0, false}).tail());
    EXPECT_NE(s.tail(), at48k);
}

TEST(SnapterTail, ChangedIsToldWhenSpeedOrLookaheadMoveIt) {
    Shaper s({});
    const uint32_t before = s.tail();
    AudioThread audio;
    AudioPorts in, out;
    in.addPort(2, kBlock);
    out.addPort(2, kBlock);
    InputEvents e;
    e.paramValue(0, kSpeed, 80.0);
    s.p.process(in, out, kBlock, &e);
    s.host.serveCallbacks(s.p.plugin());
    EXPECT_EQ(s.host.tailChanged, 1);
    EXPECT_GT(s.tail(), before);
    s.p.process(in, out, kBlock);
    s.host.serveCallbacks(s.p.plugin());
    EXPECT_EQ(s.host.tailChanged, 1) << "told once per change";
    e.clear();
    e.paramValue(0, kLookahead, 1.0);
    s.p.process(in, out, kBlock, &e);
    s.host.serveCallbacks(s.p.plugin());
    EXPECT_EQ(s.host.tailChanged, 2);
}

// Sound, then silence: CONTINUE while anything sounds, CONTINUE_IF_NOT_QUIET while the
// output is silent within the tail, and SLEEP from the first call that ends past it.
TEST(SnapterSleep, ComesOnceInputAndOutputWereSilentForTheTail) {
    for (const bool lookahead : {false, true}) {
        Shaper s({48000.0, lookahead});
        const uint32_t tail = s.tail();
        AudioThread audio;
        AudioPorts in, out;
        in.addPort(2, kBlock);
        out.addPort(2, kBlock);
        uint32_t seed = 1;
        for (int i = 0; i < 40; ++i) {
            fillNoise(in, seed);
            EXPECT_EQ(s.run(in, out, kBlock), CLAP_PROCESS_CONTINUE);
            EXPECT_EQ(s.outputMask, 0u) << "sound is not constant";
        }
        fill(in, 0.0f);
        uint64_t silentOut = 0; // frames since the output fell silent
        uint64_t frames = 0;
        clap_process_status status = CLAP_PROCESS_CONTINUE;
        while (status != CLAP_PROCESS_SLEEP && frames < 10 * 48000) {
            status = s.run(in, out, kBlock, nullptr, true);
            frames += kBlock;
            bool zero = true;
            for (uint32_t c = 0; c < 2; ++c)
                for (float v : out.channel(0, c)) zero = zero && v == 0.0f;
            silentOut = zero ? silentOut + kBlock : 0;
            if (!zero) {
                EXPECT_EQ(status, CLAP_PROCESS_CONTINUE) << "the lookahead still sounds";
                continue;
            }
            EXPECT_EQ(s.outputMask, 3u) << "silence is constant";
            if (status != CLAP_PROCESS_SLEEP) {
                EXPECT_EQ(status, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
            }
        }
        ASSERT_EQ(status, CLAP_PROCESS_SLEEP) << "no sleep after " << frames << " silent frames";
        EXPECT_GE(silentOut, tail);
        EXPECT_LT(silentOut, tail + kBlock) << "SLEEP from the first call past the tail";
        EXPECT_EQ(s.run(in, out, kBlock, nullptr, true), CLAP_PROCESS_SLEEP);
        // A parameter that moves, or sound, wakes it.
        InputEvents e;
        e.paramValue(0, 0, 20.0);
        EXPECT_EQ(s.run(in, out, kBlock, &e, true), CLAP_PROCESS_CONTINUE);
        fillNoise(in, seed);
        EXPECT_EQ(s.run(in, out, kBlock), CLAP_PROCESS_CONTINUE);
    }
}

// Noise, twelve seconds of silence, noise again: once with the silence as +0 (the plug-in
// rests through most of it, and its envelopes stop falling well before the end at Speed 0)
// and once as denormals, which the processing reads as zero but which are not silence, so
// the plug-in processes every frame. Both come out the same to the bit, with Lookahead, Mix
// and Clip in play and a block length that cuts the detector's windows.
TEST(SnapterSleep, SoundAfterSilenceIsExactlyAsWithoutResting) {
    constexpr uint32_t kFrames = 333;
    std::vector<std::vector<float>> renders;
    std::vector<int> sleeps;
    for (const float silence : {0.0f, 1e-39f}) {
        Shaper s({48000.0, true, 0.0});
        AudioThread audio;
        InputEvents e;
        e.paramValue(0, 3, 1.0);  // Clip
        e.paramValue(0, 4, 70.0); // Mix
        AudioPorts in, out;
        in.addPort(2, kFrames);
        out.addPort(2, kFrames);
        std::vector<float> render;
        int slept = 0;
        uint32_t seed = 7;
        for (int i = 0; i < 2000; ++i) {
            const bool sound = i < 100 || i >= 1830;
            if (sound) fillNoise(in, seed);
            else fill(in, silence);
            const clap_process_status status = s.run(in, out, kFrames, i == 0 ? &e : nullptr);
            slept += status == CLAP_PROCESS_SLEEP;
            for (uint32_t c = 0; c < 2; ++c) render.insert(render.end(), out.channel(0, c).begin(), out.channel(0, c).end());
        }
        renders.push_back(std::move(render));
        sleeps.push_back(slept);
    }
    EXPECT_GT(sleeps[0], 0) << "the render with silence never rested";
    EXPECT_EQ(sleeps[1], 0);
    ASSERT_EQ(renders[0].size(), renders[1].size());
    std::size_t differ = 0;
    for (std::size_t i = 0; i < renders[0].size(); ++i)
        differ += std::memcmp(&renders[0][i], &renders[1][i], sizeof(float)) != 0;
    EXPECT_EQ(differ, 0u);
}

// A host that reuses its buffers hands a resting plug-in outputs that hold other sound: they
// come back all zero, marked constant or not. Processed in place, the silent input stays.
TEST(SnapterSleep, RestingOutputsHoldZerosWhateverTheyHeldBefore) {
    for (const bool inPlace : {false, true}) {
        Shaper s({});
        AudioThread audio;
        AudioPorts in, out;
        in.addPort(2, kBlock);
        out.addPort(2, kBlock);
        fill(in, 0.0f);
        clap_process call = s.p.makeProcess(in, out, kBlock);
        if (inPlace) call.audio_outputs[0].data32 = call.audio_inputs[0].data32;
        AudioPorts& written = inPlace ? in : out;
        for (const uint64_t inputMask : {0u, 3u}) {
            if (!inPlace) fill(out, 0.5f);
            const_cast<clap_audio_buffer*>(call.audio_inputs)[0].constant_mask = inputMask; // the test host's own
            EXPECT_EQ(s.p.process(call), CLAP_PROCESS_SLEEP) << inPlace;
            EXPECT_EQ(call.audio_outputs[0].constant_mask, 3u) << inPlace;
            std::size_t notZero = 0;
            for (uint32_t c = 0; c < 2; ++c)
                for (const float v : written.channel(0, c)) notZero += v != 0.0f || std::signbit(v);
            EXPECT_EQ(notZero, 0u) << (inPlace ? "in place" : "own buffers") << ", input mask " << inputMask;
        }
    }
}

TEST(SnapterSleep, ConstantInputThatIsNotSilenceIsNotMarkedSilent) {
    Shaper s({});
    AudioThread audio;
    AudioPorts in, out;
    in.addPort(2, kBlock);
    out.addPort(2, kBlock);
    fill(in, 0.25f);
    for (int i = 0; i < 20; ++i) EXPECT_EQ(s.run(in, out, kBlock, nullptr, true), CLAP_PROCESS_CONTINUE);
    EXPECT_NE(out.channel(0, 0).back(), 0.0f);
}

TEST(SnapterSleep, RestingNeitherAllocatesNorLocksNorCallsTheSystem) {
    Shaper s({});
    AudioThread audio;
    AudioPorts in, out;
    in.addPort(2, kBlock);
    out.addPort(2, kBlock);
    fill(in, 0.0f);
    clap_process call = s.p.makeProcess(in, out, kBlock);
    const_cast<clap_audio_buffer*>(call.audio_inputs)[0].constant_mask = 3; // the test host's own buffers
    ASSERT_EQ(s.p.process(call), CLAP_PROCESS_SLEEP) << "a fresh instance rests at once";
    RealtimeCounts counts;
    {
        RealtimeScope scope;
        for (int i = 0; i < 4; ++i) s.p.process(call);
        counts = scope.counts();
    }
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
    if (sanitizerRuntime()) return;
    const auto report = runWithoutSyscalls([&] {
        for (int i = 0; i < 4; ++i) s.p.process(call);
    });
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.syscalls.empty()) << "first system call: " << report.syscalls.front();
}

} // namespace
