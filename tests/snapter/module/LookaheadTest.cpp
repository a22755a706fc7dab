#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

constexpr clap_id kLookahead = 6;

// An impulse at frame 10 of a 512-frame block; returns the frame at which it comes out.
int impulseArrival(PluginInstance& p) {
    AudioPorts in, out;
    in.addPort(2, 512);
    out.addPort(2, 512);
    in.channel(0, 0)[10] = in.channel(0, 1)[10] = 0.5f;
    p.process(in, out, 512);
    for (int i = 0; i < 512; ++i)
        if (out.channel(0, 0)[i] != 0.0f) return out.channel(0, 0)[i] == 0.5f ? i : -1;
    return -2;
}

// Blocks of silence, as many as `seconds` of audio at 48 kHz.
void silence(PluginInstance& p, double seconds) {
    AudioPorts in, out;
    in.addPort(2, 512);
    out.addPort(2, 512);
    for (int n = 0; n < static_cast<int>(seconds * 48000 / 512) + 1; ++n) p.process(in, out, 512);
}

// One short block in which the host's automation switches Lookahead.
void switchLookahead(PluginInstance& p, double value) {
    AudioPorts in, out;
    in.addPort(2, 64);
    out.addPort(2, 64);
    InputEvents ev;
    ev.paramValue(3, kLookahead, value);
    p.process(in, out, 64, &ev);
}

TEST(SnapterLookahead, ReportsFiveMillisecondsAtActivation) {
    for (auto [rate, expected] : {std::pair{48000.0, 240u}, {44100.0, 221u}, {96000.0, 480u}}) {
        TestHost host;
        PluginInstance p(snapterModule(), host);
        auto* latency = p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY);
        ASSERT_NE(latency, nullptr);
        InputEvents on;
        on.paramValue(0, kLookahead, 1.0);
        p.params()->flush(p.plugin(), on.list(), OutputEvents().list());
        ASSERT_TRUE(p.activate(rate));
        EXPECT_EQ(latency->get(p.plugin()), expected) << rate;
        EXPECT_EQ(impulseArrival(p), 10 + int(expected)) << rate;
    }
}

TEST(SnapterLookahead, AToggleWhileActiveWaitsForTheRestart) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* latency = p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(latency->get(p.plugin()), 0u);
    EXPECT_EQ(impulseArrival(p), 10);

    switchLookahead(p, 1.0);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(impulseArrival(p), 10) << "block " << i;
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);

    // The host restarts the plug-in: the new latency is reported and the delay matches it.
    const int changed = host.latencyChanged;
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(host.latencyChanged, changed + 1);
    EXPECT_EQ(latency->get(p.plugin()), 240u);
    EXPECT_EQ(impulseArrival(p), 250);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);
}

// A host that reads the latency while the new one waits compensates with what it read: it
// reads the new one, and the sound takes it up after the next block.
TEST(SnapterLookahead, AHostThatReadsTheLatencyBeforeItsRestartHearsTheNewOne) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* latency = p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY);
    ASSERT_TRUE(p.activate(48000));
    switchLookahead(p, 1.0);
    EXPECT_EQ(impulseArrival(p), 10);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(latency->get(p.plugin()), 240u);
    silence(p, 0.02);
    EXPECT_EQ(impulseArrival(p), 250);
    // The restart that follows changes nothing more.
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(latency->get(p.plugin()), 240u);
    EXPECT_EQ(impulseArrival(p), 250);
}

// Qtractor's request_callback does nothing, so the restart is never asked for: after a short
// wait the sound takes up the Lookahead live; the host hears the latency when it activates.
TEST(SnapterLookahead, AHostThatNeverCallsBackHearsItAfterAShortWait) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(p.activate(48000));
    switchLookahead(p, 1.0);
    silence(p, 0.1);
    EXPECT_EQ(impulseArrival(p), 10) << "within the wait the host may still restart";
    silence(p, 0.1);
    EXPECT_EQ(impulseArrival(p), 250);
    EXPECT_EQ(host.restartRequests, 0);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(p.plugin()), 240u);
    EXPECT_EQ(impulseArrival(p), 250);
}

// Qtractor activates the plug-in before it loads a session's state: a Lookahead that arrives
// then is heard from the first block on.
TEST(SnapterLookahead, AStateLoadedBeforeProcessingStartsIsHeardFromTheFirstBlock) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(p.activate(48000));
    p.plugin()->stop_processing(p.plugin());
    std::string state = p.saveState();
    const std::size_t at = state.find("lookahead=");
    ASSERT_NE(at, std::string::npos) << state;
    state.replace(at, state.find('\n', at) - at, "lookahead=1");
    ASSERT_TRUE(p.loadState(state));
    ASSERT_TRUE(p.plugin()->start_processing(p.plugin()));
    EXPECT_EQ(impulseArrival(p), 250);
}

// Taken up live, the delay fades over from the old one: no step in the output beyond what a
// crossfade of the signal gives (a plain switch jumps by up to twice the amplitude).
TEST(SnapterLookahead, ALiveChangeFadesOverWithoutAStep) {
    for (double to : {1.0, 0.0}) {
        TestHost host;
        PluginInstance p(snapterModule(), host);
        if (to == 0.0) {
            InputEvents on;
            on.paramValue(0, kLookahead, 1.0);
            p.params()->flush(p.plugin(), on.list(), OutputEvents().list());
        }
        ASSERT_TRUE(p.activate(48000));
        AudioPorts in, out;
        in.addPort(2, 512);
        out.addPort(2, 512);
        InputEvents change;
        change.paramValue(0, kLookahead, to);
        float before = 0.0f, largestStep = 0.0f, signalStep = 0.0f;
        for (int b = 0, n = 0; b < 40; ++b) {
            for (int i = 0; i < 512; ++i, ++n) {
                const float x = 0.5f * static_cast<float>(std::sin(2.0 * std::numbers::pi * 100.0 * n / 48000.0));
                in.channel(0, 0)[i] = in.channel(0, 1)[i] = x;
            }
            p.process(in, out, 512, b == 0 ? &change : nullptr);
            for (int i = 0; i < 512; ++i) {
                const float y = out.channel(0, 0)[i];
                if (b > 0 || i > 0) largestStep = std::max(largestStep, std::abs(y - before));
                before = y;
            }
        }
        signalStep = 0.5f * static_cast<float>(2.0 * std::numbers::pi * 100.0 / 48000.0);
        EXPECT_LT(largestStep, 2.0f * signalStep) << "to " << to;
        silence(p, 0.01);
        EXPECT_EQ(impulseArrival(p), to == 1.0 ? 250 : 10);
    }
}

} // namespace
