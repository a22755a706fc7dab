#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

#include "kit/plugin/EditEventQueue.h"
#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

struct EditorRig {
    EditorRig() : p(probeModule(), host, kProbeEffectId), probe(probeOf(p)) {}
    TestHost host;
    PluginInstance p;
    const ProbeExtension* probe;
};

TEST(EditQueue, DeliversGestureBracketsInOrderAtTheNextFlush) {
    EditorRig r;
    r.probe->gesture(r.p.plugin(), kProbeGain, true);
    r.probe->setParameter(r.p.plugin(), kProbeGain, 1.5);
    r.probe->setParameter(r.p.plugin(), kProbeGain, 7.0);
    r.probe->gesture(r.p.plugin(), kProbeGain, false);
    EXPECT_EQ(r.p.value(kProbeGain), 2.0); // stored at once, clamped
    EXPECT_EQ(r.host.flushRequests, 4);
    EXPECT_TRUE(r.host.rescans.empty());

    OutputEvents out;
    r.p.params()->flush(r.p.plugin(), nullptr, out.list());
    ASSERT_EQ(out.events.size(), 4u);
    EXPECT_EQ(out.events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events[0].size, 20u);
    EXPECT_EQ(out.events[1].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(out.events[1].size, 56u);
    EXPECT_EQ(out.events[1].value, 1.5);
    EXPECT_EQ(out.events[2].value, 2.0);
    EXPECT_EQ(out.events[3].type, CLAP_EVENT_PARAM_GESTURE_END);
    for (const auto& e : out.events) {
        EXPECT_EQ(e.paramId, kProbeGain);
        EXPECT_EQ(e.time, 0u);
    }
    OutputEvents again;
    r.p.params()->flush(r.p.plugin(), nullptr, again.list());
    EXPECT_TRUE(again.events.empty());
}

TEST(EditQueue, SixHundredEditsWithoutAFlushArriveAsTheFirst511AndTheFinalValue) {
    EditorRig r;
    for (int i = 0; i < 600; ++i) r.probe->setParameter(r.p.plugin(), kProbeGain, i / 300.0);
    EXPECT_EQ(r.p.value(kProbeGain), 599 / 300.0);
    ASSERT_TRUE(r.p.activate(48000));
    AudioPorts in, out;
    in.addPort(2, 32);
    out.addPort(2, 32);
    OutputEvents events;
    r.p.process(in, out, 32, nullptr, &events);
    ASSERT_EQ(events.events.size(), 511u);
    EXPECT_EQ(events.events.back().value, 510 / 300.0);
    // The rest waited on the main thread; the host's callback moves it on, collapsed to the
    // latest value, and the next call delivers it.
    EXPECT_TRUE(r.host.serveCallbacks(r.p.plugin()));
    r.p.process(in, out, 32, nullptr, &events);
    ASSERT_EQ(events.events.size(), 512u);
    EXPECT_EQ(events.events.back().value, 599 / 300.0);
    EXPECT_EQ(r.p.value(kProbeGain), 599 / 300.0);
}

// The reference CLAP host learns values on its main thread after its audio thread took them
// in, and aborts at a text rescan that finds a value it has not learnt yet: a stepped edit
// (a toggle click) reaches the host as its value event alone.
TEST(EditQueue, SteppedEditsAreValueEventsWithoutATextRescan) {
    EditorRig r;
    r.host.checked = r.p.plugin();
    r.host.learnValues({{kProbeSwitch, 0.0}, {kProbeChoice, 0.0}, {kProbeGain, r.p.value(kProbeGain)}});
    r.probe->setParameter(r.p.plugin(), kProbeSwitch, 0.8);
    r.probe->setParameter(r.p.plugin(), kProbeChoice, 1);
    r.probe->setParameter(r.p.plugin(), kProbeGain, 1);
    r.probe->setParameter(r.p.plugin(), 42, 1); // unknown: nothing queued
    EXPECT_EQ(r.p.value(kProbeSwitch), 1.0);
    EXPECT_EQ(r.host.flushRequests, 3);
    // The host's main loop turns (callbacks, the editor timer) before it has learnt the values.
    r.host.serveCallbacks(r.p.plugin());
    const auto* timer = r.p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    for (int i = 0; i < 3; ++i) timer->on_timer(r.p.plugin(), 0);
    EXPECT_TRUE(r.host.rescans.empty());
    EXPECT_EQ(r.host.textRescansWithNewValues, 0);
    OutputEvents out;
    r.p.params()->flush(r.p.plugin(), nullptr, out.list());
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].paramId, static_cast<clap_id>(kProbeSwitch));
    EXPECT_EQ(out.events[0].value, 1.0);
    EXPECT_EQ(out.events[1].paramId, static_cast<clap_id>(kProbeChoice));
}

TEST(EditQueue, TypedValuesAreOneGestureOrNothing) {
    EditorRig r;
    EXPECT_FALSE(r.probe->setParameterFromText(r.p.plugin(), kProbeSwitch, "maybe"));
    EXPECT_FALSE(r.probe->setParameterFromText(r.p.plugin(), 42, "1"));
    EXPECT_EQ(r.host.flushRequests, 0);
    EXPECT_TRUE(r.probe->setParameterFromText(r.p.plugin(), kProbeSwitch, " On "));
    EXPECT_EQ(r.p.value(kProbeSwitch), 1.0);
    OutputEvents out;
    r.p.params()->flush(r.p.plugin(), nullptr, out.list());
    ASSERT_EQ(out.events.size(), 3u);
    EXPECT_EQ(out.events[0].type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(out.events[1].value, 1.0);
    EXPECT_EQ(out.events[2].type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(r.host.flushRequests, 3);
    r.host.serveCallbacks(r.p.plugin());
    EXPECT_TRUE(r.host.rescans.empty()) << "the value event tells the host the new text";
}

TEST(EditQueue, HostWithoutExtensionsIsSkippedSilently) {
    TestHost host;
    host.offerParams = false;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    probeOf(p)->setParameter(p.plugin(), kProbeSwitch, 1);
    EXPECT_EQ(p.value(kProbeSwitch), 1.0);
    EXPECT_EQ(host.flushRequests, 0);
}

TEST(EditQueue, EditorAndAudioThreadsRunTogether) {
    EditorRig r;
    ASSERT_TRUE(r.p.activate(48000));
    std::atomic<bool> done{false};
    std::vector<OutputEvents::Event> received;
    received.reserve(100000);
    std::size_t largestCall = 0;
    std::size_t dropped = 0;
    std::thread audio([&] {
        AudioPorts in, out;
        in.addPort(2, 64);
        out.addPort(2, 64);
        OutputEvents events;
        while (!done.load()) {
            events.events.clear();
            r.p.process(in, out, 64, nullptr, &events);
            largestCall = std::max(largestCall, events.events.size());
            received.insert(received.end(), events.events.begin(), events.events.end());
        }
        events.events.clear();
        r.p.process(in, out, 64, nullptr, &events);
        received.insert(received.end(), events.events.begin(), events.events.end());
        dropped = events.dropped;
    });
    constexpr int kEdits = 20000;
    for (int i = 1; i <= kEdits; ++i) {
        r.probe->setParameter(r.p.plugin(), kProbeGain, i / 16384.0);
        if (i % 256 == 0) std::this_thread::yield();
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    done = true;
    audio.join();
    // Whatever waited for room reaches the host with its next calls.
    for (int i = 0; i < 3; ++i) {
        r.host.serveCallbacks(r.p.plugin());
        AudioPorts in, out;
        in.addPort(2, 64);
        out.addPort(2, 64);
        OutputEvents events;
        r.p.process(in, out, 64, nullptr, &events);
        received.insert(received.end(), events.events.begin(), events.events.end());
        dropped += events.dropped;
    }
    // However fast the editor edits, one call pushes at most what the queue holds.
    EXPECT_LE(largestCall, std::size_t(kit::EditEventQueue::kCapacity));
    EXPECT_EQ(dropped, 0u);
    // Values in between may be collapsed, but what arrives is whole, in the order it was sent,
    // and ends with the final value.
    ASSERT_FALSE(received.empty());
    EXPECT_LE(received.size(), std::size_t(kEdits));
    double previous = 0.0;
    for (const auto& e : received) {
        ASSERT_EQ(e.type, CLAP_EVENT_PARAM_VALUE);
        const double steps = e.value * 16384.0;
        ASSERT_EQ(steps, std::round(steps));
        ASSERT_GT(e.value, previous);
        previous = e.value;
    }
    EXPECT_EQ(previous, kEdits / 16384.0);
    EXPECT_EQ(r.p.value(kProbeGain), kEdits / 16384.0);
}

} // namespace
