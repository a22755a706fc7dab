#include <gtest/gtest.h>

#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

TEST(Latency, OneRestartRequestPerChangeUntilTheNextActivate) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    auto* latency = p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY);
    ASSERT_NE(latency, nullptr);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(host.latencyChanged, 1);
    EXPECT_EQ(latency->get(p.plugin()), 0u);

    AudioPorts in, out;
    in.addPort(2, 128);
    out.addPort(2, 128);
    p.process(in, out, 128);
    EXPECT_EQ(host.restartRequests, 0);

    InputEvents ev;
    ev.paramValue(5, kProbeLatency, 240);
    p.process(in, out, 128, &ev);
    for (int i = 0; i < 20; ++i) p.process(in, out, 128);
    // The audio thread only asks for the main thread, once; the restart is asked from there.
    EXPECT_EQ(host.restartRequests, 0);
    EXPECT_EQ(host.callbackRequests, 1);
    EXPECT_TRUE(host.serveCallbacks(p.plugin()));
    EXPECT_EQ(host.restartRequests, 1);
    EXPECT_FALSE(host.serveCallbacks(p.plugin()));
    EXPECT_EQ(latency->get(p.plugin()), 0u); // the new value waits for the restart

    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(latency->get(p.plugin()), 240u);
    EXPECT_EQ(host.latencyChanged, 2);
    for (int i = 0; i < 5; ++i) p.process(in, out, 128);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);

    // A second change asks again, once.
    InputEvents back;
    back.paramValue(0, kProbeLatency, 0);
    p.process(in, out, 128, &back);
    p.process(in, out, 128);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 2);
}

TEST(Latency, ChangeAndChangeBackBeforeAnyProcessAsksNothing) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    ASSERT_TRUE(p.activate(48000));
    InputEvents ev;
    ev.paramValue(0, kProbeLatency, 100);
    ev.paramValue(10, kProbeLatency, 0);
    AudioPorts in, out;
    in.addPort(2, 64);
    out.addPort(2, 64);
    p.process(in, out, 64, &ev);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 0);
}

TEST(Latency, ActivateRunsPrepareEachTime) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    const ProbeExtension* probe = probeOf(p);
    ASSERT_TRUE(p.activate(44100));
    ASSERT_TRUE(p.activate(96000));
    EXPECT_EQ(probe->prepareCount(p.plugin()), 2u);
    p.plugin()->reset(p.plugin());
    EXPECT_EQ(probe->resetCount(p.plugin()), 1u);
}

// A product that cannot take up a new latency without a new activation keeps telling the
// host the latency it processes with, also while processing is stopped; only the next
// activation brings the new one.
TEST(Latency, AProductThatCannotFollowLiveReportsItsProcessingLatencyUntilActivated) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    auto* latency = p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY);
    ASSERT_TRUE(p.activate(48000));
    p.plugin()->stop_processing(p.plugin());
    InputEvents ev;
    ev.paramValue(0, kProbeLatency, 240);
    p.params()->flush(p.plugin(), ev.list(), OutputEvents().list());
    EXPECT_EQ(latency->get(p.plugin()), 0u);
    ASSERT_TRUE(p.plugin()->start_processing(p.plugin()));
    EXPECT_EQ(latency->get(p.plugin()), 0u);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(latency->get(p.plugin()), 240u);
}

} // namespace
