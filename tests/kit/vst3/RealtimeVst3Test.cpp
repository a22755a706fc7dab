// The VST3 process path allocates nothing, takes no lock and makes no system call.
#include <gtest/gtest.h>

#include <cstdio>

#include "tests/host/Vst3Host.h"
#include "tests/probe/ProbeApi.h"
#include "tests/support/RealtimeCheck.h"

namespace kit::test::vst3 {
namespace {

// A busy call: parameter points on several parameters, a transport context, a latency
// change that makes the plug-in ask for a restart, and the bypass crossfading on and off.
struct BusyCall {
    explicit BusyCall(const Vst3Module& m) : p(m), block(512), changes(8) {
        EXPECT_TRUE(p.start(48000, 512));
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < 512; ++i) block.in(c)[static_cast<std::size_t>(i)] = (i % 64 < 8) ? 0.9f : 0.1f;
        for (int32 t = 0; t < 512; t += 37) changes.add(kProbeGain, t, (t % 3) / 3.0);
        changes.add(kProbeLatency, 300, 0.1);
        changes.add(kProbeSwitch, 100, 1.0);
        changes.add(p.paramId("Bypass"), 50, 1.0);
        changes.add(p.paramId("Bypass"), 400, 0.0);
        context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid | ProcessContext::kProjectTimeMusicValid |
                        ProcessContext::kTimeSigValid;
        context.tempo = 128;
        context.timeSigNumerator = 4;
        context.timeSigDenominator = 4;
    }
    ProcessData& data() { return block.data(512, &changes, &context); }

    Vst3Plugin p;
    AudioBlock block;
    ParamChanges changes;
    ProcessContext context{};
};

Vst3Module& probe() {
    static Vst3Module m(KIT_PROBE_MODULE);
    return m;
}

TEST(Vst3Realtime, ProcessNeitherAllocatesNorLocks) {
    BusyCall b(probe());
    ASSERT_EQ(b.p.processor->process(b.data()), kResultOk); // the first call starts processing
    RealtimeCounts counts;
    {
        RealtimeScope scope;
        b.p.processor->process(b.data());
        b.p.processor->process(b.data());
        counts = scope.counts();
    }
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
    if (!mallocHooked()) std::puts("note: malloc is owned by the sanitizer here; operator new is still counted");
}

TEST(Vst3Realtime, ProcessMakesNoSystemCalls) {
    if (sanitizerRuntime()) GTEST_SKIP() << "the sanitizer runtime makes system calls of its own";
    BusyCall b(probe());
    ASSERT_EQ(b.p.processor->process(b.data()), kResultOk);
    const auto report = runWithoutSyscalls([&] {
        for (int i = 0; i < 4; ++i) b.p.processor->process(b.data());
    });
    ASSERT_TRUE(report.ran);
    EXPECT_TRUE(report.syscalls.empty()) << "first system call: " << report.syscalls.front();
}

} // namespace
} // namespace kit::test::vst3
