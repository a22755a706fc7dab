/*
 * Runs process calls of two modules under counting hooks and checks that they neither allocate,
 * lock nor make system calls. BusyCall does the set-up, such as activation, buffers and event
 * lists, before a scope opens, so that only process itself is measured. Two controls, a deliberate
 * allocation with a lock and a plain getpid, show that a count of zero doesn't come from hooks
 * that see nothing.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <mutex>
#include <utility>
#include <vector>

#include "tests/module/Modules.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

// A process call busy with everything the loop handles: parameter, transport, note and
// MIDI events, edits queued by the editor for the host, and the latency check.
struct BusyCall {
    BusyCall(const ClapModule& m, const char* id, clap_id param, double v,
             std::initializer_list<std::pair<clap_id, double>> settings = {})
        : p(m, host, id) {
        InputEvents preset;
        for (const auto& [which, value] : settings) preset.paramValue(0, which, value);
        // Flushed before activate, so that settings which matter at activation are already in
        // place when it runs.
        p.params()->flush(p.plugin(), preset.list(), outEvents.list());
        EXPECT_TRUE(p.activate(48000));
        in.addPort(2, 512, 0.25f);
        out.addPort(2, 512);
        // Loud hits over the steady level, so the shaper's gain moves and the clipper works.
        for (uint32_t i = 0; i < 512; i += 128)
            for (uint32_t k = 0; k < 16; ++k) in.channel(0, 0)[i + k] = in.channel(0, 1)[i + k] = (k % 2 ? 0.95f : -0.9f);
        // Fourteen changes of one parameter, at frames 0, 37, 74 and on to 481, spread unevenly
        // over the 512 frames.
        for (uint32_t t = 0; t < 512; t += 37) events.paramValue(t, param, v);
        events.transport(200, makeTransport(true, 128, 4));
        events.noteOn(300, 60, 0.5);
        events.midi(310, 0x90, 62, 100);
        transport = makeTransport(true, 120, 0);
    }
    // Hands over pointers to the members, so the BusyCall has to outlive the clap_process it
    // returns.
    clap_process call() { return p.makeProcess(in, out, 512, &events, &outEvents, &transport); }

    // Declared before p because p is constructed with it; in reverse order, p is also destroyed
    // first.
    TestHost host;
    OutputEvents outEvents;
    PluginInstance p;
    AudioPorts in, out;
    InputEvents events;
    clap_event_transport transport{};
};

TEST(Realtime, ProcessNeitherAllocatesNorLocks) {
    struct Target {
        const char* what;
        ClapModule* module;
        const char* id;
        clap_id param;
        double value;
        std::initializer_list<std::pair<clap_id, double>> settings;
    } targets[] = {
        // Snapter: Attack 60 %, Sustain -40 %, Clip on, activated with Lookahead.
        {"snapter", &snapterModule(), nullptr, 0, 60.0, {{1, -40.0}, {3, 1.0}, {6, 1.0}}},
        {"probe effect", &probeModule(), kProbeEffectId, kProbeLatency, 120.0, {}},
        {"probe notes", &probeModule(), kProbeNotesId, kProbeGain, 0.5, {}},
    };
    for (const auto& t : targets) {
        BusyCall b(*t.module, t.id, t.param, t.value, t.settings);
        if (t.module == &probeModule()) probeOf(b.p)->setParameter(b.p.plugin(), kProbeGain, 1.5);
        // Both calls are built ahead of the scope, and the counts are copied out before gtest's
        // checks run, so neither adds to the result. The second call covers the state the first
        // leaves behind.
        clap_process first = b.call();
        clap_process second = b.call();
        RealtimeCounts counts;
        {
            RealtimeScope scope;
            b.p.process(first);
            b.p.process(second);
            counts = scope.counts();
        }
        EXPECT_EQ(counts.allocations, 0u) << t.what;
        EXPECT_EQ(counts.locks, 0u) << t.what;
    }
    if (!mallocHooked()) std::puts("note: malloc is owned by the sanitizer here; operator new is still counted");
}

TEST(Realtime, TheHooksSeeAllocationsAndLocks) {
    RealtimeCounts counts;
    {
        RealtimeScope scope;
        // Two allocations: the vector object and its buffer of 100 ints.
        auto* v = new std::vector<int>(100);
        delete v;
        std::mutex m;
        m.lock();
        m.unlock();
        counts = scope.counts();
    }
    EXPECT_GE(counts.allocations, 2u);
    EXPECT_EQ(counts.locks, 1u);
}

TEST(Realtime, ProcessMakesNoSystemCalls) {
    if (sanitizerRuntime()) GTEST_SKIP() << "the sanitizer runtime makes system calls of its own";
    BusyCall b(snapterModule(), nullptr, 0, 60.0, {{1, -40.0}, {3, 1.0}});
    clap_process call = b.call();
    const auto report = runWithoutSyscalls([&] {
        for (int i = 0; i < 4; ++i) b.p.process(call);
    });
    ASSERT_TRUE(report.ran);
    // The message is evaluated only when the check fails, so front() is never called on an empty
    // list.
    EXPECT_TRUE(report.syscalls.empty()) << "first system call: " << report.syscalls.front();

    const auto control = runWithoutSyscalls([] { (void)getpid(); });
    ASSERT_TRUE(control.ran);
    EXPECT_EQ(control.syscalls.size(), 1u);
}

} // namespace
