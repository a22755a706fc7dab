// Editor edits while the host neither processes nor flushes: once the queue to the host is
// full, nothing that means something is lost. The host hears every gesture begin and end in
// order and, for every parameter, its final value.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "tests/kit/module/ProbeModule.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

struct Rig {
    Rig() : p(probeModule(), host, kProbeEffectId), probe(probeOf(p)) {
        in.addPort(2, 32);
        out.addPort(2, 32);
    }
    void begin(clap_id id) { probe->gesture(p.plugin(), id, true); }
    void end(clap_id id) { probe->gesture(p.plugin(), id, false); }
    void set(clap_id id, double v) { probe->setParameter(p.plugin(), id, v); }
    void flush() { p.params()->flush(p.plugin(), nullptr, received.list()); }
    void process() { p.process(in, out, 32, nullptr, &received); }

    // The value the host last heard of each parameter, and whether a gesture is open.
    std::map<clap_id, double> heardValues() const {
        std::map<clap_id, double> v;
        for (const auto& e : received.events)
            if (e.type == CLAP_EVENT_PARAM_VALUE) v[e.paramId] = e.value;
        return v;
    }
    // Gesture events of one parameter as a text: "BE" for a begin and an end.
    std::string gestures(clap_id id) const {
        std::string s;
        for (const auto& e : received.events) {
            if (e.paramId != id) continue;
            if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) s += 'B';
            if (e.type == CLAP_EVENT_PARAM_GESTURE_END) s += 'E';
        }
        return s;
    }

    TestHost host;
    PluginInstance p;
    const ProbeExtension* probe;
    AudioPorts in, out;
    OutputEvents received;
};

TEST(EditOverflow, OneLongGestureWhileStoppedArrivesWithItsFinalValueAndItsEnd) {
    Rig r;
    r.begin(kProbeGain);
    for (int i = 0; i < 600; ++i) r.set(kProbeGain, i / 300.0);
    r.end(kProbeGain);
    // An inactive plug-in is flushed on the main thread: one flush brings everything.
    r.flush();
    const auto& ev = r.received.events;
    ASSERT_EQ(ev.size(), 1u + 510u + 1u + 1u);
    EXPECT_EQ(ev.front().type, CLAP_EVENT_PARAM_GESTURE_BEGIN);
    EXPECT_EQ(ev[510].value, 509 / 300.0); // the first events as they were queued
    EXPECT_EQ(ev[511].type, CLAP_EVENT_PARAM_VALUE);
    EXPECT_EQ(ev[511].value, 599 / 300.0); // then the final value
    EXPECT_EQ(ev.back().type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(r.p.value(kProbeGain), 599 / 300.0);
    EXPECT_EQ(r.heardValues().at(kProbeGain), r.p.value(kProbeGain));
}

TEST(EditOverflow, TwoParametersInOneBracketKeepTheirGesturesAndFinalValues) {
    Rig r;
    ASSERT_TRUE(r.p.activate(48000));
    r.begin(kProbeGain);
    r.begin(kProbeLatency);
    for (int i = 0; i < 400; ++i) {
        r.set(kProbeGain, i / 200.0);
        r.set(kProbeLatency, i);
    }
    r.end(kProbeLatency);
    r.end(kProbeGain);
    r.process(); // the audio thread drains what fits and asks for the main thread
    EXPECT_EQ(r.host.callbackRequests, 1);
    EXPECT_EQ(r.gestures(kProbeGain), "B");
    EXPECT_TRUE(r.host.serveCallbacks(r.p.plugin()));
    r.process();
    EXPECT_EQ(r.gestures(kProbeGain), "BE");
    EXPECT_EQ(r.gestures(kProbeLatency), "BE");
    EXPECT_EQ(r.heardValues().at(kProbeGain), r.p.value(kProbeGain));
    EXPECT_EQ(r.heardValues().at(kProbeLatency), r.p.value(kProbeLatency));
    // The latency parameter's end comes before the gain's, as they were made.
    std::vector<clap_id> ends;
    for (const auto& e : r.received.events)
        if (e.type == CLAP_EVENT_PARAM_GESTURE_END) ends.push_back(e.paramId);
    EXPECT_EQ(ends, (std::vector<clap_id>{kProbeLatency, kProbeGain}));
}

TEST(EditOverflow, AGestureEndAfterTheOverflowFollowsTheFinalValue) {
    Rig r;
    ASSERT_TRUE(r.p.activate(48000));
    r.begin(kProbeGain);
    for (int i = 0; i < 600; ++i) r.set(kProbeGain, i / 300.0);
    r.process();
    // The end comes while the rest still waits: it queues up behind it.
    r.end(kProbeGain);
    r.begin(kProbeGain);
    r.set(kProbeGain, 0.25);
    r.end(kProbeGain);
    r.process();
    r.host.serveCallbacks(r.p.plugin());
    r.process();
    EXPECT_EQ(r.gestures(kProbeGain), "BEBE");
    const auto& ev = r.received.events;
    ASSERT_GE(ev.size(), 5u);
    EXPECT_EQ(ev[ev.size() - 5].value, 599 / 300.0);
    EXPECT_EQ(ev[ev.size() - 4].type, CLAP_EVENT_PARAM_GESTURE_END);
    EXPECT_EQ(ev[ev.size() - 2].value, 0.25);
    EXPECT_EQ(r.heardValues().at(kProbeGain), 0.25);
}

// The host drains the queue on its audio thread while the editor goes on editing, so room may
// appear between the editor's move of the waiting edits and its push of the next one: the next
// one still waits behind them. One parameter, rising values in gestures of two edits (so that
// many events wait): the host hears every gesture whole and in turn, values only inside them,
// rising throughout, and the last value made.
TEST(EditOverflow, EditsMadeWhileTheHostDrainsArriveInTheOrderMade) {
    Rig r;
    ASSERT_TRUE(r.p.activate(48000));
    constexpr int kEdits = 20000, kGesture = 2;
    std::atomic<int> endsHeard{0};
    std::atomic<bool> done{false};
    std::vector<OutputEvents::Event> heard;
    std::thread audio([&] {
        AudioThread scope;
        AudioPorts in, out;
        in.addPort(2, 32);
        out.addPort(2, 32);
        OutputEvents received;
        while (!done.load()) {
            received.events.clear();
            r.p.process(in, out, 32, nullptr, &received);
            for (const auto& e : received.events) {
                heard.push_back(e);
                if (e.type == CLAP_EVENT_PARAM_GESTURE_END) endsHeard.fetch_add(1);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
    });
    for (int i = 0; i < kEdits; ++i) {
        if (i % kGesture == 0) r.begin(kProbeGain);
        r.set(kProbeGain, (i + 1) * (2.0 / kEdits));
        if (i % kGesture == kGesture - 1) r.end(kProbeGain);
        r.host.serveCallbacks(r.p.plugin());
    }
    // What still waits moves on as the host serves its callbacks.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (endsHeard.load() < kEdits / kGesture && std::chrono::steady_clock::now() < until) {
        r.host.serveCallbacks(r.p.plugin());
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    done.store(true);
    audio.join();

    std::string outOfTurn; // gesture events that came when the other kind was due
    bool open = false;
    double last = 0.0;
    int outOfOrder = 0, outside = 0;
    for (const auto& e : heard) {
        if (e.paramId != kProbeGain) continue;
        if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e.type == CLAP_EVENT_PARAM_GESTURE_END) {
            const bool begin = e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN;
            if (begin == open) outOfTurn += begin ? "B" : "E";
            open = begin;
        } else if (e.type == CLAP_EVENT_PARAM_VALUE) {
            if (!open) ++outside;
            if (!(e.value > last)) ++outOfOrder;
            last = e.value;
        }
    }
    EXPECT_EQ(endsHeard.load(), kEdits / kGesture);
    EXPECT_EQ(outOfTurn, "");
    EXPECT_FALSE(open);
    EXPECT_EQ(outOfOrder, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(last, 2.0);
}

TEST(EditOverflow, ProcessWithEditsWaitingStaysRealtimeSafe) {
    Rig r;
    ASSERT_TRUE(r.p.activate(48000));
    for (int i = 0; i < 600; ++i) r.set(kProbeGain, i / 300.0);
    r.received.events.reserve(4096);
    clap_process first = r.p.makeProcess(r.in, r.out, 32, nullptr, &r.received);
    RealtimeCounts counts;
    {
        RealtimeScope scope;
        r.p.process(first);
        r.p.process(first);
        counts = scope.counts();
    }
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
    EXPECT_EQ(r.host.callbackRequests, 1); // asked once, however many calls follow
}

} // namespace
