#pragma once
// A process call busy with everything the loop handles: parameter, transport, note and
// MIDI events, edits queued by the editor for the host, and the latency check. The real-time
// tests run it under their hooks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <utility>

#include "tests/host/TestHost.h"
#include "tests/support/RealtimeCheck.h"

namespace kit::test {

struct BusyCall {
    BusyCall(const ClapModule& m, const char* id, clap_id param, double v,
             std::initializer_list<std::pair<clap_id, double>> settings = {})
        : p(m, host, id) {
        InputEvents preset;
        for (const auto& [which, value] : settings) preset.paramValue(0, which, value);
        p.params()->flush(p.plugin(), preset.list(), outEvents.list());
        EXPECT_TRUE(p.activate(48000));
        in.addPort(2, 512, 0.25f);
        out.addPort(2, 512);
        // Loud hits over the steady level, so a shaper's gain moves and a clipper works.
        for (uint32_t i = 0; i < 512; i += 128)
            for (uint32_t k = 0; k < 16; ++k) in.channel(0, 0)[i + k] = in.channel(0, 1)[i + k] = (k % 2 ? 0.95f : -0.9f);
        for (uint32_t t = 0; t < 512; t += 37) events.paramValue(t, param, v);
        events.transport(200, makeTransport(true, 128, 4));
        events.noteOn(300, 60, 0.5);
        events.midi(310, 0x90, 62, 100);
        transport = makeTransport(true, 120, 0);
    }
    clap_process call() { return p.makeProcess(in, out, 512, &events, &outEvents, &transport); }

    TestHost host;
    OutputEvents outEvents;
    PluginInstance p;
    AudioPorts in, out;
    InputEvents events;
    clap_event_transport transport{};
};

// Two busy calls under the real-time hooks: the first drains what was queued before it.
inline RealtimeCounts countTwoCalls(BusyCall& b) {
    clap_process first = b.call();
    clap_process second = b.call();
    RealtimeScope scope;
    b.p.process(first);
    b.p.process(second);
    return scope.counts();
}

} // namespace kit::test
