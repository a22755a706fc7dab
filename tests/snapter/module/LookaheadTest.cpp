#include <gtest/gtest.h>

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

    AudioPorts in, out;
    in.addPort(2, 64);
    out.addPort(2, 64);
    InputEvents on;
    on.paramValue(3, kLookahead, 1.0);
    p.process(in, out, 64, &on);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(impulseArrival(p), 10) << "block " << i;
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);
    EXPECT_EQ(latency->get(p.plugin()), 0u);

    // The host restarts the plug-in: the new latency is reported and the delay matches it.
    const int changed = host.latencyChanged;
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(host.latencyChanged, changed + 1);
    EXPECT_EQ(latency->get(p.plugin()), 240u);
    EXPECT_EQ(impulseArrival(p), 250);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);
}

} // namespace
