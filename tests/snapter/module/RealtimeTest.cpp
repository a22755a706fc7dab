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
