// Snapter's process call with the shaper at work allocates, locks and calls the system
// nothing.
#include <gtest/gtest.h>

#include "tests/host/BusyCall.h"
#include "tests/snapter/module/SnapterModule.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

TEST(SnapterRealtime, ProcessNeitherAllocatesNorLocks) {
    // Attack 60 %, Sustain -40 %, Clip on, activated with Lookahead.
    BusyCall b(snapterModule(), nullptr, 0, 60.0, {{1, -40.0}, {3, 1.0}, {6, 1.0}});
    const RealtimeCounts counts = countTwoCalls(b);
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
}

TEST(SnapterRealtime, ProcessMakesNoSystemCalls) {
    if (sanitizerRuntime()) GTEST_SKIP() << "the sanitizer runtime makes system calls of its own";
    BusyCall b(snapterModule(), nullptr, 0, 60.0, {{1, -40.0}, {3, 1.0}});
    clap_process call = b.call();
    const auto report = runWithoutSyscalls([&] {
        for (int i = 0; i < 4; ++i) b.p.process(call);
    });
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.syscalls.empty()) << "first system call: " << report.syscalls.front();
}

} // namespace

namespace {

// Subnormal input reaches the shaper flushed to zero, through the whole call (a Mix of 50 %
// would otherwise leave half of each sample), and the host gets its own mode back.
TEST(SnapterRealtime, SubnormalsAreFlushedForTheCallOnly) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    InputEvents setup;
    setup.paramValue(0, 0, 60.0); // Attack
    setup.paramValue(0, 4, 50.0); // Mix
    p.params()->flush(p.plugin(), setup.list(), OutputEvents().list());
    ASSERT_TRUE(p.activate(48000, 512));
    AudioPorts in, out;
    in.addPort(2, 512, 1e-39f);
    out.addPort(2, 512, 1.0f);
    for (int call = 0; call < 3; ++call) {
        p.process(in, out, 512);
        for (uint32_t c = 0; c < 2; ++c)
            for (float v : out.channel(0, c)) ASSERT_EQ(v, 0.0f) << "call " << call;
    }
    volatile float tiny = 1e-39f;
    volatile float half = 0.5f;
    EXPECT_NE(tiny * half, 0.0f);
}

} // namespace
