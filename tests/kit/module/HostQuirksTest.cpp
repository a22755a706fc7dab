// Hosts that behave in ways CLAP allows but that once hung or crashed plug-ins: one that
// activates the plug-in again from inside latency changed(), one that acts on a restart
// request only when it is made on the main thread, one that restarts inside the request,
// and one that never calls back on the main thread when asked to.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

// One block on the audio thread that sets the probe's latency to `frames`.
void processWithLatency(PluginInstance& p, double frames) {
    AudioPorts in, out;
    in.addPort(2, 64);
    out.addPort(2, 64);
    InputEvents ev;
    ev.paramValue(0, kProbeLatency, frames);
    p.process(in, out, 64, &ev);
}

TEST(HostQuirks, ActivatingAgainInsideLatencyChangedDoesNotLoop) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    int nested = 0;
    host.onLatencyChanged = [&] {
        if (++nested < 100) {
            ASSERT_TRUE(p.activate(48000));
        }
    };
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(host.latencyChanged, 1); // the first activation reports; the one it caused has no news
    EXPECT_EQ(nested, 1);

    // A new latency: the restart is asked for, the host activates, reports once, activates again.
    processWithLatency(p, 240);
    host.serveCallbacks(p.plugin());
    ASSERT_EQ(host.restartRequests, 1);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(host.latencyChanged, 2);
    EXPECT_EQ(nested, 2);
    EXPECT_EQ(p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(p.plugin()), 240u);
}

TEST(HostQuirks, TheRestartIsAskedOnTheMainThreadWhileAudioRuns) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    ASSERT_TRUE(p.activate(48000));
    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread audio([&] {
        AudioPorts in, out;
        in.addPort(2, 64);
        out.addPort(2, 64);
        InputEvents ev;
        ev.paramValue(0, kProbeLatency, 120);
        p.process(in, out, 64, &ev);
        while (!stop.load()) {
            p.process(in, out, 64);
            ++calls;
        }
    });
    // The host's main loop: serves callbacks until the restart arrives.
    for (int i = 0; i < 2000 && host.restartRequests.load() == 0; ++i) {
        host.serveCallbacks(p.plugin());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    while (calls.load() < 20) std::this_thread::yield();
    stop = true;
    audio.join();
    host.serveCallbacks(p.plugin());
    ASSERT_EQ(host.restartRequests, 1);
    ASSERT_EQ(host.restartThreads.size(), 1u);
    EXPECT_EQ(host.restartThreads[0], std::this_thread::get_id());
    EXPECT_EQ(host.callbackRequests, 1);
}

TEST(HostQuirks, AnEditAsksForTheRestartFromTheHostsCallbackNotFromWithinTheEdit) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    ASSERT_TRUE(p.activate(48000));
    // Hosts may restart (and close the editor) before request_restart returns, so an edit,
    // which runs inside the editor's own event handling, only asks for the host's callback.
    probeOf(p)->setParameter(p.plugin(), kProbeLatency, 480);
    EXPECT_EQ(host.restartRequests, 0);
    EXPECT_EQ(host.callbackRequests, 1);
    EXPECT_TRUE(host.serveCallbacks(p.plugin()));
    EXPECT_EQ(host.restartRequests, 1);
    // The audio thread sees the same change and asks nothing more.
    AudioPorts in, out;
    in.addPort(2, 64);
    out.addPort(2, 64);
    p.process(in, out, 64);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);
}

TEST(HostQuirks, AHostThatNeverCallsBackHearsTheLatencyAtItsNextActivation) {
    TestHost host; // its request_callback is only counted, as in hosts that never call back
    PluginInstance p(probeModule(), host, kProbeEffectId);
    ASSERT_TRUE(p.activate(48000));
    processWithLatency(p, 240);
    EXPECT_EQ(host.callbackRequests, 1);
    // The editor timer asks nothing of the host's restart handling: the one host seen never
    // calling back also crashed or hung when asked from there.
    const auto* timer = p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    ASSERT_NE(timer, nullptr);
    for (int i = 0; i < 3; ++i) timer->on_timer(p.plugin(), 0);
    EXPECT_EQ(host.restartRequests, 0);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(p.plugin()), 240u);
}

} // namespace
