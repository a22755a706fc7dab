#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

struct ProbeRig {
    explicit ProbeRig(const char* id = kProbeEffectId, uint32_t frames = 256) : p(probeModule(), host, id) {
        EXPECT_TRUE(p.activate(48000.0));
        probe = probeOf(p);
        in.addPort(2, frames, 0.5f);
        out.addPort(2, frames, 0.0f);
    }
    std::vector<ProbeBlock> blocks() const {
        std::vector<ProbeBlock> v;
        for (uint32_t i = 0; i < probe->blockCount(p.plugin()); ++i) v.push_back(*probe->block(p.plugin(), i));
        return v;
    }
    TestHost host;
    PluginInstance p;
    const ProbeExtension* probe = nullptr;
    AudioPorts in, out;
};

TEST(ProcessLoop, SplitsAtAParameterEvent) {
    ProbeRig r;
    InputEvents ev;
    ev.paramValue(100, kProbeGain, 2.0);
    r.p.process(r.in, r.out, 256, &ev);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].offset, 0u);
    EXPECT_EQ(b[0].frames, 100u);
    EXPECT_EQ(b[0].gain, 1.0);
    EXPECT_EQ(b[1].offset, 100u);
    EXPECT_EQ(b[1].frames, 156u);
    EXPECT_EQ(b[1].gain, 2.0);
    EXPECT_EQ(r.out.channel(0, 0)[99], 0.5f);
    EXPECT_EQ(r.out.channel(0, 1)[100], 1.0f);
}

struct SplitCase {
    const char* name;
    std::vector<uint32_t> paramTimes;
    std::vector<uint32_t> noteTimes;
    std::vector<uint32_t> expectedFrames;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.name; }

class Splitting : public ::testing::TestWithParam<SplitCase> {};

TEST_P(Splitting, SubBlocks) {
    const auto& c = GetParam();
    ProbeRig r;
    InputEvents ev;
    // Interleave in time order as a host would.
    std::size_t pi = 0, ni = 0;
    while (pi < c.paramTimes.size() || ni < c.noteTimes.size()) {
        if (ni >= c.noteTimes.size() || (pi < c.paramTimes.size() && c.paramTimes[pi] <= c.noteTimes[ni]))
            ev.paramValue(c.paramTimes[pi++], kProbeGain, 1.5);
        else
            ev.noteOn(c.noteTimes[ni++], 60, 1.0);
    }
    r.p.process(r.in, r.out, 256, &ev);
    std::vector<uint32_t> frames;
    for (const auto& b : r.blocks()) frames.push_back(b.frames);
    EXPECT_EQ(frames, c.expectedFrames);
}

INSTANTIATE_TEST_SUITE_P(
    Events, Splitting,
    ::testing::Values(SplitCase{"none", {}, {}, {256}}, SplitCase{"atZero", {0}, {}, {256}},
                      SplitCase{"twoAtOneFrame", {100, 100}, {}, {100, 156}},
                      SplitCase{"three", {10, 20, 200}, {}, {10, 10, 180, 56}},
                      SplitCase{"lastFrame", {255}, {}, {255, 1}},
                      SplitCase{"beyondFrameCount", {300}, {}, {256}},
                      SplitCase{"notesDoNotSplit", {}, {100, 150}, {256}},
                      SplitCase{"notesBetweenParams", {50}, {100}, {50, 206}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ProcessLoop, EventsBeyondTheBlockAreStillApplied) {
    ProbeRig r;
    InputEvents ev;
    ev.paramValue(400, kProbeGain, 0.25);
    r.p.process(r.in, r.out, 256, &ev);
    EXPECT_EQ(r.p.value(kProbeGain), 0.25);
}

TEST(ProcessLoop, ModulationAndGesturesSplitButChangeNothing) {
    ProbeRig r;
    InputEvents ev;
    ev.paramMod(64, kProbeGain, 1.0);
    ev.gesture(128, kProbeGain, true);
    r.p.process(r.in, r.out, 256, &ev);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 3u);
    EXPECT_EQ(b[1].gain, 1.0);
    EXPECT_EQ(b[2].gain, 1.0);
}

TEST(ProcessLoop, EventsOutOfOrderAreAppliedWhereTheyAreMet) {
    ProbeRig r;
    InputEvents ev;
    ev.paramValue(200, kProbeGain, 2.0);
    ev.paramValue(50, kProbeGain, 0.5); // earlier than the one before it
    r.p.process(r.in, r.out, 256, &ev);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_EQ(b[0].frames, 200u);
    EXPECT_EQ(b[1].gain, 0.5); // both consumed at frame 200, the later list entry wins
    EXPECT_EQ(r.p.value(kProbeGain), 0.5);
}

TEST(ProcessLoop, BadParameterEventsNeverReachTheValues) {
    ProbeRig r;
    InputEvents ev;
    ev.paramValue(10, kProbeGain, std::numeric_limits<double>::quiet_NaN());
    ev.paramValue(20, 77, 1.0);
    ev.paramValue(30, kProbeGain, -std::numeric_limits<double>::infinity());
    ev.paramValue(40, kProbeSwitch, 0.6);
    r.p.process(r.in, r.out, 256, &ev);
    EXPECT_EQ(r.p.value(kProbeGain), 0.0);
    EXPECT_EQ(r.p.value(kProbeSwitch), 1.0);
}

TEST(ProcessLoop, TransportBeatsAdvancePerSubBlock) {
    ProbeRig r;
    InputEvents ev;
    ev.paramValue(96, kProbeGain, 1.0);
    const auto t = makeTransport(true, 120.0, 8.0, 6.0, 3, 4);
    r.p.process(r.in, r.out, 256, &ev, nullptr, &t);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_TRUE(b[0].playing);
    EXPECT_EQ(b[0].tempo, 120.0);
    EXPECT_DOUBLE_EQ(b[0].beat, 8.0);
    EXPECT_DOUBLE_EQ(b[1].beat, 8.0 + 96.0 * 120.0 / (60.0 * 48000.0));
    EXPECT_DOUBLE_EQ(b[1].barStart, 6.0);
    EXPECT_EQ(b[1].numerator, 3u);
    EXPECT_EQ(b[1].denominator, 4u);
}

TEST(ProcessLoop, TransportEventReplacesTheTransportFromItsFrame) {
    ProbeRig r;
    InputEvents ev;
    ev.transport(128, makeTransport(true, 90.0, 16.0));
    const auto stopped = makeTransport(false, 140.0, 3.0);
    r.p.process(r.in, r.out, 256, &ev, nullptr, &stopped);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 2u);
    EXPECT_FALSE(b[0].playing);
    EXPECT_EQ(b[0].tempo, 140.0);
    EXPECT_DOUBLE_EQ(b[0].beat, 3.0); // not advanced while stopped
    EXPECT_TRUE(b[1].playing);
    EXPECT_EQ(b[1].tempo, 90.0);
    EXPECT_DOUBLE_EQ(b[1].beat, 16.0);
}

TEST(ProcessLoop, MissingOrOddTransportFallsBackToDefaults) {
    ProbeRig r;
    r.p.process(r.in, r.out, 256);
    auto t = makeTransport(true, -5.0, 1.0, 0.0, 7, 0);
    r.p.process(r.in, r.out, 256, nullptr, nullptr, &t);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 2u);
    for (const auto& x : b) {
        EXPECT_EQ(x.tempo, 120.0);
        EXPECT_EQ(x.numerator, 4u);
        EXPECT_EQ(x.denominator, 4u);
    }
    EXPECT_FALSE(b[0].playing);
    EXPECT_EQ(b[0].beat, 0.0);
    EXPECT_TRUE(b[1].playing);
}

TEST(ProcessLoop, NonStereoLayoutsPassAudioThroughWithoutTheProduct) {
    struct Layout {
        uint32_t inChannels, outChannels;
    } layouts[] = {{1, 1}, {1, 2}, {2, 1}, {0, 2}, {2, 0}};
    for (const auto& l : layouts) {
        ProbeRig r;
        AudioPorts in, out;
        in.addPort(l.inChannels, 64, 0.25f);
        out.addPort(l.outChannels, 64, 9.0f);
        r.p.process(in, out, 64);
        EXPECT_EQ(r.probe->blockCount(r.p.plugin()), 0u) << l.inChannels << "->" << l.outChannels;
        for (uint32_t c = 0; c < l.outChannels; ++c)
            EXPECT_EQ(out.channel(0, c)[63], c < l.inChannels ? 0.25f : 0.0f) << l.inChannels << "->" << l.outChannels;
    }
}

TEST(ProcessLoop, EmptyAndNullCallsAreAnswered) {
    ProbeRig r;
    AudioPorts none;
    EXPECT_EQ(r.p.process(none, none, 0), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(r.p.process(none, none, 512), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(r.probe->blockCount(r.p.plugin()), 0u);
    // Zero frames on a stereo layout still reads the parameters once.
    InputEvents ev;
    ev.paramValue(0, kProbeGain, 0.5);
    EXPECT_EQ(r.p.process(r.in, r.out, 0, &ev), CLAP_PROCESS_CONTINUE);
    ASSERT_EQ(r.probe->blockCount(r.p.plugin()), 1u);
    EXPECT_EQ(r.probe->block(r.p.plugin(), 0)->frames, 0u);
    EXPECT_EQ(r.p.plugin()->process(r.p.plugin(), nullptr), CLAP_PROCESS_CONTINUE);
    // A stereo port whose channel pointers are missing is not a usable layout.
    AudioPorts in, out;
    in.addPort(2, 16, 1.0f);
    out.addPort(2, 16, 0.0f);
    clap_process p = r.p.makeProcess(in, out, 16);
    float* nulls[2] = {nullptr, nullptr};
    const_cast<clap_audio_buffer*>(p.audio_outputs)->data32 = nulls;
    EXPECT_EQ(r.p.process(p), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(r.probe->blockCount(r.p.plugin()), 1u);
}

TEST(ProcessLoop, PlainEffectCollectsNoNotes) {
    ProbeRig r;
    InputEvents ev;
    ev.noteOn(100, 60, 0.8);
    r.p.process(r.in, r.out, 256, &ev);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 1u);
    EXPECT_EQ(b[0].noteCount, 0u);
}

TEST(ProcessLoop, NoteInputHandsNotesToTheirSubBlocks) {
    ProbeRig r(kProbeNotesId);
    InputEvents ev;
    ev.noteOn(10, 60, 1.5);
    ev.paramValue(100, kProbeGain, 1.0);
    ev.midi(120, 0x90, 64, 0);      // note-on with velocity 0 is a note off
    ev.midi(130, 0x93, 0xC5, 127);  // channel 3, key masked to 7 bits
    ev.midi(140, 0xB0, 1, 1);       // controller: skipped
    ev.noteOn(150, 50, 0.5, 1);     // another port: skipped
    ev.noteOff(900, 62);            // time beyond the block: last frame
    r.p.process(r.in, r.out, 256, &ev);
    auto b = r.blocks();
    ASSERT_EQ(b.size(), 2u);
    ASSERT_EQ(b[0].noteCount, 1u);
    EXPECT_EQ(b[0].noteTimes[0], 10u);
    EXPECT_EQ(b[0].noteVelocities[0], 1.0f);
    ASSERT_EQ(b[1].noteCount, 3u);
    EXPECT_EQ(b[1].noteTimes[0], 20u);
    EXPECT_EQ(b[1].noteOn[0], 0);
    EXPECT_EQ(b[1].noteKeys[1], 0x45);
    EXPECT_EQ(b[1].noteVelocities[1], 1.0f);
    EXPECT_EQ(b[1].noteTimes[2], 155u);
    EXPECT_TRUE(b[1].hasSidechain == false);
}

TEST(ProcessLoop, SidechainIsOfferedOnlyWhenTheHostGivesIt) {
    ProbeRig r(kProbeNotesId);
    AudioPorts in, out;
    in.addPort(2, 32, 1.0f);
    in.addPort(1, 32, 0.5f);
    out.addPort(2, 32);
    r.p.process(in, out, 32);
    ASSERT_EQ(r.probe->blockCount(r.p.plugin()), 1u);
    EXPECT_TRUE(r.probe->block(r.p.plugin(), 0)->hasSidechain);
}

TEST(ProcessLoop, NoteInputProductGetsZeroedBuffers) {
    ProbeRig r(kProbeNoteInputId);
    AudioPorts none, out;
    out.addPort(2, 64, 3.0f);
    r.p.process(none, out, 64);
    ASSERT_EQ(r.probe->blockCount(r.p.plugin()), 1u);
    EXPECT_EQ(out.channel(0, 0)[10], 0.0f);
    EXPECT_EQ(out.channel(0, 1)[63], 0.0f);
}

// Both halves of the flush: a subnormal input read as zero however large the gain (1e-38 × 2
// would be a normal number), and a product too small for a normal number written as zero
// (2e-38 × 0.25 would be subnormal).
TEST(ProcessLoop, DenormalsAreFlushedOnlyDuringTheCall) {
    const struct {
        const char* what;
        float input;
        double gain;
    } cases[] = {
        {"a subnormal input", 1e-39f, 1.0},
        {"a subnormal input times a large gain", 1e-38f, 2.0},
        {"a product below the normal numbers", 2e-38f, 0.25},
    };
    for (const auto& c : cases) {
        ProbeRig r;
        InputEvents ev;
        ev.paramValue(0, kProbeGain, c.gain);
        AudioPorts in, out;
        in.addPort(2, 8, c.input);
        out.addPort(2, 8);
        r.p.process(in, out, 8, &ev);
        EXPECT_EQ(out.channel(0, 0)[0], 0.0f) << c.what;
        EXPECT_EQ(out.channel(0, 1)[7], 0.0f) << c.what;
    }
    volatile float tiny = 1e-39f;
    volatile float one = 1.0f;
    EXPECT_NE(tiny * one, 0.0f); // the caller's mode is restored
}

} // namespace
