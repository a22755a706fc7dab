// The process loop's real-time rules, through the probe module: no allocation, lock or
// system call in a busy process call, and the hooks that would see them.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <mutex>
#include <vector>

#include "tests/host/BusyCall.h"
#include "tests/kit/module/ProbeModule.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

TEST(Realtime, ProcessNeitherAllocatesNorLocks) {
    struct Target {
        const char* what;
        const char* id;
        clap_id param;
        double value;
    } targets[] = {
        {"probe effect", kProbeEffectId, kProbeLatency, 120.0},
        {"probe notes", kProbeNotesId, kProbeGain, 0.5},
    };
    for (const auto& t : targets) {
        BusyCall b(probeModule(), t.id, t.param, t.value);
        // An edit queued by the editor side goes out in the first call.
        probeOf(b.p)->setParameter(b.p.plugin(), kProbeGain, 1.5);
        const RealtimeCounts counts = countTwoCalls(b);
        EXPECT_EQ(counts.allocations, 0u) << t.what;
        EXPECT_EQ(counts.locks, 0u) << t.what;
    }
    if (!mallocHooked()) std::puts("note: malloc is owned by the sanitizer here; operator new is still counted");
}

TEST(Realtime, TheHooksSeeAllocationsAndLocks) {
    RealtimeCounts counts;
    {
        RealtimeScope scope;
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
    BusyCall b(probeModule(), kProbeEffectId, kProbeLatency, 120.0);
    probeOf(b.p)->setParameter(b.p.plugin(), kProbeGain, 1.5);
    clap_process call = b.call();
    const auto report = runWithoutSyscalls([&] {
        for (int i = 0; i < 4; ++i) b.p.process(call);
    });
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.syscalls.empty()) << "first system call: " << report.syscalls.front();

    const auto control = runWithoutSyscalls([] { (void)getpid(); });
    ASSERT_TRUE(control.ran);
    EXPECT_EQ(control.syscalls.size(), 1u);
}

} // namespace
