// Snapter's bypass in a VST3 host: the adapter's parameter, after the product's own. Bypassed,
// the output is the input delayed as the host was told, with Lookahead on or off, and the
// crossfade in and out is no steeper than the signal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/vst3/Text.h"
#include "tests/host/TestHost.h"
#include "tests/host/Vst3Host.h"

namespace kit::test::vst3 {
namespace {

constexpr int32 kBlock = 512;
constexpr int64_t kFade = 240; // 5 ms at 48 kHz

// The CLAP face of the same library.
kit::test::ClapModule& snapterClap() {
    static kit::test::ClapModule m(KIT_SNAPTER_MODULE);
    return m;
}

Vst3Module& snapter() {
    static Vst3Module m(KIT_SNAPTER_MODULE);
    return m;
}

struct Point {
    int64_t frame;
    double value;
};

// Left channel of the output for `in` on both channels, in calls of kBlock frames (the last
// one shorter), with the
// bypass switched at the points' frames and Lookahead switched on at `lookaheadAt` (-1: never).
std::vector<float> run(Vst3Plugin& p, const std::vector<float>& in, const std::vector<Point>& points,
                       int64_t lookaheadAt = -1) {
    const ParamID bypass = p.paramId("Bypass");
    const ParamID lookahead = p.paramId("Lookahead");
    AudioBlock block(kBlock);
    ParamChanges changes;
    std::vector<float> out(in.size());
    for (int64_t at = 0; at < static_cast<int64_t>(in.size()); at += kBlock) {
        const auto frames = static_cast<int32>(std::min<int64_t>(kBlock, static_cast<int64_t>(in.size()) - at));
        changes.clear();
        for (const Point& pt : points)
            if (pt.frame >= at && pt.frame < at + kBlock) changes.add(bypass, static_cast<int32>(pt.frame - at), pt.value);
        if (lookaheadAt >= at && lookaheadAt < at + kBlock) changes.add(lookahead, static_cast<int32>(lookaheadAt - at), 1.0);
        for (int c = 0; c < 2; ++c) std::copy_n(in.begin() + at, frames, block.in(c).begin());
        EXPECT_EQ(p.processor->process(block.data(frames, &changes)), kResultOk);
        std::copy_n(block.out(0).begin(), frames, out.begin() + at);
    }
    return out;
}

// A drum-like signal: a click and a decaying tone every 4800 frames.
std::vector<float> drums(std::size_t frames) {
    std::vector<float> x(frames);
    for (std::size_t n = 0; n < frames; ++n) {
        const double t = static_cast<double>(n % 4800);
        x[n] = static_cast<float>((t < 24 ? 0.9 : 0.0) + 0.5 * std::exp(-t / 600.0) * std::sin(0.05 * t));
    }
    return x;
}

float largestStep(const std::vector<float>& x, std::size_t from, std::size_t to) {
    float step = 0.0f;
    for (std::size_t n = std::max<std::size_t>(from, 1); n < to; ++n) step = std::max(step, std::fabs(x[n] - x[n - 1]));
    return step;
}

TEST(SnapterVst3Bypass, TheAdaptersParameterAfterTheProducts) {
    Vst3Plugin p(snapter());
    ASSERT_EQ(p.controller->getParameterCount(), 9); // the program change parameter follows
    ParameterInfo info{};
    ASSERT_EQ(p.controller->getParameterInfo(7, info), kResultOk);
    char title[128];
    kit::vst3::copyUtf16ToUtf8(title, sizeof title, info.title);
    EXPECT_STREQ(title, "Bypass");
    EXPECT_EQ(info.flags, ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate);
    EXPECT_GT(info.id, 6u);
    // The state text stays the product's; the bypass follows it as a line of the adapter's,
    // which the product's own loader (an older build's adapter hands it the whole stream)
    // passes over as an unknown key.
    MemoryStream before;
    ASSERT_EQ(p.component->getState(&before), kResultOk);
    ASSERT_EQ(p.controller->setParamNormalized(info.id, 1.0), kResultOk);
    MemoryStream after;
    ASSERT_EQ(p.component->getState(&after), kResultOk);
    EXPECT_EQ(after.data, before.data + "vst3.bypass=1\n");
    EXPECT_EQ(before.data.rfind("kit-state 1", 0), 0u);

    kit::test::TestHost host;
    kit::test::PluginInstance clap(snapterClap(), host);
    ASSERT_TRUE(clap.loadState(after.data));
    EXPECT_EQ(clap.saveState(), before.data);
}

// Lookahead on at activation (240 frames reported), off (0), and switched on while running,
// the host reading the new latency before the bypass.
TEST(SnapterVst3Bypass, BypassedIsTheInputDelayedByTheReportedLatency) {
    struct Case {
        bool lookaheadAtStart;
        bool switchedOnLater;
        uint32 latency;
    };
    for (const Case c : {Case{true, false, 240}, Case{false, false, 0}, Case{false, true, 240}}) {
        Vst3Plugin p(snapter());
        if (c.lookaheadAtStart) {
            ASSERT_EQ(p.controller->setParamNormalized(p.paramId("Lookahead"), 1.0), kResultOk);
        }
        ASSERT_TRUE(p.start(48000, kBlock));
        const std::vector<float> in = drums(48000);
        if (c.switchedOnLater) {
            run(p, in, {}, 100);
            p.idle();
        }
        ASSERT_EQ(p.processor->getLatencySamples(), c.latency);
        const std::vector<float> out = run(p, in, {{1300, 1.0}});
        int wrong = 0;
        for (int64_t n = 1300 + kFade; n < static_cast<int64_t>(in.size()); ++n)
            if (out[static_cast<std::size_t>(n)] != in[static_cast<std::size_t>(n - c.latency)]) ++wrong;
        EXPECT_EQ(wrong, 0) << c.latency << (c.switchedOnLater ? " switched on later" : "");
    }
}

// Switched mid-block both ways, a ramp and a sine come through the crossfade with no step
// larger than their own: the dry path is aligned with the plug-in's delayed output.
TEST(SnapterVst3Bypass, CrossfadeNoSteeperThanTheSignal) {
    std::vector<float> ramp(24576), sine(24576);
    for (std::size_t n = 0; n < ramp.size(); ++n) {
        ramp[n] = -0.5f + static_cast<float>(n) / 24576.0f;
        sine[n] = static_cast<float>(0.5 * std::sin(2.0 * M_PI * 220.0 * static_cast<double>(n) / 48000.0));
    }
    for (const bool lookahead : {true, false})
        for (const std::vector<float>* in : {&ramp, &sine}) {
            Vst3Plugin p(snapter());
            if (lookahead) {
                ASSERT_EQ(p.controller->setParamNormalized(p.paramId("Lookahead"), 1.0), kResultOk);
            }
            ASSERT_TRUE(p.start(48000, kBlock));
            const std::vector<float> out = run(p, *in, {{5000 + 77, 1.0}, {15000 + 301, 0.0}});
            const float own = largestStep(*in, 0, in->size());
            for (const int64_t at : {5077, 15301}) {
                const auto from = static_cast<std::size_t>(at - 2);
                EXPECT_LE(largestStep(out, from, from + kFade + 4), own * 1.001f)
                    << (lookahead ? "lookahead, " : "") << (in == &ramp ? "ramp" : "sine") << " at " << at;
            }
        }
}

} // namespace
} // namespace kit::test::vst3
