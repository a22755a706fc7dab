// Snapter's Lookahead in VST3 hosts that behave as real ones were seen to: Ardour calls back
// into the component from inside restartComponent and re-activates on kLatencyChanged (and
// deadlocked on a nested restart); Carla only stores the flags and restarts at its next
// off/on; a host without a main loop of its own never ticks the adapter. In each the host
// learns 240 frames where it restarts, and the sound follows the control.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "tests/host/Vst3Host.h"
#include "tests/snapter/module/SnapterModule.h"

namespace kit::test::vst3 {
namespace {

constexpr int32 kBlock = 512;
constexpr double kRate = 48000.0;
constexpr uint32 kLookaheadFrames = 240;

Vst3Module& snapter() {
    static Vst3Module m(KIT_SNAPTER_MODULE);
    return m;
}

// One block with an impulse at frame 10; the frame at which it comes out, -1 for none.
int impulseArrival(Vst3Plugin& p, ParamChanges* changes = nullptr) {
    AudioBlock block(kBlock);
    block.in(0)[10] = block.in(1)[10] = 0.5f;
    EXPECT_EQ(p.processor->process(block.data(kBlock, changes)), kResultOk);
    for (int i = 0; i < kBlock; ++i)
        if (block.out(0)[static_cast<std::size_t>(i)] != 0.0f) return i;
    return -1;
}

// Blocks of silence, as many as `seconds` of audio.
void silence(Vst3Plugin& p, double seconds) {
    AudioBlock block(kBlock);
    for (int n = 0; n < static_cast<int>(seconds * kRate / kBlock) + 1; ++n) p.processor->process(block.data(kBlock));
}

// A state saved with Lookahead on, as a session holds it.
std::string lookaheadOnState() {
    Vst3Plugin p(snapter());
    EXPECT_EQ(p.controller->setParamNormalized(p.paramId("Lookahead"), 1.0), kResultOk);
    MemoryStream saved;
    EXPECT_EQ(p.component->getState(&saved), kResultOk);
    return saved.data;
}

// Ardour's load_state: the component's state, then the controller's, then every value read back.
void ardourLoadsState(Vst3Plugin& p, const std::string& state) {
    HostCall loading(p.handler);
    MemoryStream forComponent(state);
    ASSERT_EQ(p.component->setState(&forComponent), kResultOk);
    MemoryStream forController(state);
    ASSERT_EQ(p.controller->setComponentState(&forController), kResultOk);
    for (int32 i = 0; i < p.controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        p.controller->getParameterInfo(i, info);
        p.controller->getParamNormalized(info.id);
    }
}

void expectNoCallFromWithin(const Vst3Plugin& p) {
    EXPECT_EQ(p.handler.nestedRestarts, 0) << "a restart asked for from within a restart";
    EXPECT_EQ(p.handler.callsFromWithinHostCalls, 0) << "the host called back from inside its own call";
}

TEST(SnapterVst3Hosts, ArdourReopensASessionSavedWithLookaheadOn) {
    const std::string state = lookaheadOnState();
    // Loaded into a running plug-in, and into one that the host activates afterwards.
    for (bool loadWhileRunning : {true, false}) {
        Vst3Plugin p(snapter());
        p.behaveLikeArdour();
        if (loadWhileRunning) {
            ASSERT_TRUE(p.start(kRate, kBlock));
        }
        ardourLoadsState(p, state);
        if (!loadWhileRunning) {
            ASSERT_TRUE(p.start(kRate, kBlock));
        }
        silence(p, 0.02);
        for (int turn = 0; turn < 3; ++turn) p.idle();
        expectNoCallFromWithin(p);
        EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames) << loadWhileRunning;
        EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames)) << loadWhileRunning;
    }
}

#if SMTG_OS_LINUX
// Ardour offers a run loop only to an open editor: headless (or with the editor closed) the
// main-thread calls it makes stand in for the adapter's tick, without ever nesting a restart.
TEST(SnapterVst3Hosts, HeadlessArdourHearsTheLatencyOfASavedOrHostSetLookahead) {
    const std::string state = lookaheadOnState();
    {
        Vst3Plugin p(snapter(), 0, false);
        p.behaveLikeArdour();
        ASSERT_TRUE(p.start(kRate, kBlock));
        ardourLoadsState(p, state);
        EXPECT_EQ(p.handler.nestedRestarts, 0);
        EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames);
        EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames));
    }
    {
        // Reopening, Ardour activates the plug-in, loads the state and reads the latency before
        // processing starts; its restart answer then re-activates nothing.
        Vst3Plugin p(snapter(), 0, false);
        p.handler.onRestart = [&](int32) { p.controller->getParamNormalized(p.paramId("Lookahead")); };
        ProcessSetup setup{kRealtime, kSample32, kBlock, kRate};
        ASSERT_EQ(p.processor->setupProcessing(setup), kResultOk);
        ASSERT_EQ(p.component->setActive(true), kResultOk);
        ardourLoadsState(p, state);
        EXPECT_EQ(p.handler.nestedRestarts, 0);
        EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames);
        ASSERT_EQ(p.processor->setProcessing(true), kResultOk);
        EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames));
        EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames);
    }
    {
        Vst3Plugin p(snapter(), 0, false);
        p.behaveLikeArdour();
        ASSERT_TRUE(p.start(kRate, kBlock));
        ParamChanges changes;
        changes.add(p.paramId("Lookahead"), 0, 1.0);
        impulseArrival(p, &changes);
        // Ardour saves the session: the state is read on the main thread.
        MemoryStream saved;
        ASSERT_EQ(p.component->getState(&saved), kResultOk);
        EXPECT_EQ(p.handler.nestedRestarts, 0);
        EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames);
        EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames));
    }
}
#endif

TEST(SnapterVst3Hosts, ArdourHearsTheLatencyOfLookaheadSetFromTheHost) {
    Vst3Plugin p(snapter());
    p.behaveLikeArdour();
    ASSERT_TRUE(p.start(kRate, kBlock));
    const ParamID lookahead = p.paramId("Lookahead");
    {
        HostCall setting(p.handler);
        ASSERT_EQ(p.controller->setParamNormalized(lookahead, 1.0), kResultOk);
    }
    ParamChanges changes;
    changes.add(lookahead, 0, 1.0);
    EXPECT_EQ(impulseArrival(p, &changes), 10) << "the new latency waits for the host's restart";
    p.idle();
    expectNoCallFromWithin(p);
    ASSERT_FALSE(p.handler.restarts.empty());
    EXPECT_TRUE(p.handler.restarts.back() & kLatencyChanged);
    EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames);
    EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames));
    // And off again.
    changes.clear();
    changes.add(lookahead, 0, 0.0);
    impulseArrival(p, &changes);
    p.idle();
    expectNoCallFromWithin(p);
    EXPECT_EQ(p.processor->getLatencySamples(), 0u);
    EXPECT_EQ(impulseArrival(p), 10);
}

// Seen in Ardour's GUI: the restart re-activated nothing, and the latency it read right after
// was the one it compensated from then on. That reading is the new latency, and the sound
// takes it up at once rather than after the wait for a restart.
TEST(SnapterVst3Hosts, ArdourThatRestartsWithoutReactivatingHearsTheNewLatency) {
    Vst3Plugin p(snapter());
    p.behaveLikeArdourWithAnOpenedSession();
    ASSERT_TRUE(p.start(kRate, kBlock));
    const ParamID lookahead = p.paramId("Lookahead");
    for (const double on : {1.0, 0.0}) {
        ParamChanges changes;
        changes.add(lookahead, 0, on);
        impulseArrival(p, &changes);
        p.idle();
        expectNoCallFromWithin(p);
        const uint32 expected = on != 0.0 ? kLookaheadFrames : 0u;
        EXPECT_EQ(p.keptLatency, expected) << on;
        // Two blocks later the sound has it, its few milliseconds of crossfade over.
        silence(p, 0.02);
        EXPECT_EQ(impulseArrival(p), 10 + int(expected)) << on;
    }
}

// Carla stores the restart for its next off/on, and a host with no main loop of ours never
// gets there: after a short wait the sound takes up the Lookahead live, and the host that
// restarts later hears the same latency.
TEST(SnapterVst3Hosts, HostsThatDoNotRestartStillHearTheLookahead) {
    for (bool carla : {true, false}) {
        Vst3Plugin p(snapter());
        if (carla) p.behaveLikeCarla();
        ASSERT_TRUE(p.start(kRate, kBlock));
        ParamChanges changes;
        changes.add(p.paramId("Lookahead"), 0, 1.0);
        impulseArrival(p, &changes);
        if (carla) p.idle();
        silence(p, 0.1);
        EXPECT_EQ(impulseArrival(p), 10) << "within the wait the host may still restart";
        silence(p, 0.15);
        EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames)) << carla;
        if (!carla) continue;
        ASSERT_FALSE(p.handler.restarts.empty());
        EXPECT_TRUE(p.handler.restarts.back() & kLatencyChanged);
        p.cycleIfRestartStored();
        EXPECT_EQ(p.processor->getLatencySamples(), kLookaheadFrames);
        EXPECT_EQ(impulseArrival(p), 10 + int(kLookaheadFrames));
    }
}

// The host's output flags say nothing of what the plug-in writes; only what it wrote does.
TEST(SnapterVst3Hosts, OutputSilenceFlagsDescribeWhatWasWritten) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.start(kRate, kBlock));
    AudioBlock block(kBlock);
    // Quiet at first, as the start of a hit: the first frame alone says nothing.
    std::fill(block.in(0).begin() + 100, block.in(0).end(), 0.25f);
    std::fill(block.in(1).begin() + 100, block.in(1).end(), 0.25f);
    ProcessData& data = block.data(kBlock);
    data.outputs[0].silenceFlags = 3;
    ASSERT_EQ(p.processor->process(data), kResultOk);
    ASSERT_NE(block.out(0)[100], 0.0f);
    EXPECT_EQ(data.outputs[0].silenceFlags, 0u);
}

// The VST3 tail is the CLAP tail, and silence in comes out flagged as silence.
TEST(SnapterVst3Hosts, TailAndSilenceFlagsFollowTheClapPlugin) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.start(kRate, kBlock));
    TestHost host;
    PluginInstance clap(snapterModule(), host);
    ASSERT_TRUE(clap.activate(kRate, kBlock));
    const auto* tail = clap.extension<clap_plugin_tail>(CLAP_EXT_TAIL);
    ASSERT_TRUE(tail && tail->get);
    EXPECT_EQ(p.processor->getTailSamples(), tail->get(clap.plugin()));
    EXPECT_GT(p.processor->getTailSamples(), 0u);
    AudioBlock block(kBlock);
    ProcessData& data = block.data(kBlock);
    data.inputs[0].silenceFlags = 3;
    ASSERT_EQ(p.processor->process(data), kResultOk);
    EXPECT_EQ(data.outputs[0].silenceFlags, 3u);
}

} // namespace
} // namespace kit::test::vst3
