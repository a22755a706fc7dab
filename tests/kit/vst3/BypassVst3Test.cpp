// The adapter's bypass parameter through the probe module: listed and kept by the host, never
// in the plug-in's state, and while on, the dry input delayed by the reported latency, reached
// and left through a crossfade that starts at the change's frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/vst3/BypassPath.h"
#include "kit/vst3/Text.h"
#include "tests/host/Vst3Host.h"
#include "tests/probe/ProbeApi.h"

namespace kit::test::vst3 {
namespace {

using Signal = std::vector<float>;
using Stereo = std::array<Signal, 2>;

constexpr int32 kMaxBlock = 1024;
constexpr int64_t kFade = 240; // 5 ms at 48 kHz
constexpr double kProbeMaxLatency = 4800.0;

Vst3Module& probe() {
    static Vst3Module m(KIT_PROBE_MODULE);
    return m;
}

struct Point {
    int64_t frame;
    double value;
};

// A noise the two channels hear with opposite signs.
Stereo noise(std::size_t frames) {
    Stereo in{Signal(frames), Signal(frames)};
    uint32_t seed = 12345;
    for (std::size_t i = 0; i < frames; ++i) {
        seed = seed * 1664525u + 1013904223u;
        in[0][i] = static_cast<float>(seed >> 8) / 16777216.0f - 0.5f;
        in[1][i] = -in[0][i];
    }
    return in;
}

// The probe with its gain and reported latency set before it starts.
struct Probe {
    Probe(double gain, uint32 latency, int32 announcedBlock = kMaxBlock) : p(probe()) {
        EXPECT_EQ(p.controller->setParamNormalized(kProbeGain, gain / 2.0), kResultOk);
        EXPECT_EQ(p.controller->setParamNormalized(kProbeLatency, latency / kProbeMaxLatency), kResultOk);
        bypass = p.paramId("Bypass");
        EXPECT_TRUE(p.start(48000, announcedBlock));
    }
    // The output for `in`, in calls of the sizes given (taken in turn), the bypass switched at
    // the points' frames.
    Stereo run(const Stereo& in, std::initializer_list<int32> sizes, const std::vector<Point>& points) {
        AudioBlock block(kMaxBlock);
        ParamChanges changes;
        Stereo out{Signal(in[0].size()), Signal(in[0].size())};
        auto size = sizes.begin();
        for (int64_t at = 0; at < static_cast<int64_t>(in[0].size());) {
            const int32 frames = static_cast<int32>(std::min<int64_t>(*size, static_cast<int64_t>(in[0].size()) - at));
            if (++size == sizes.end()) size = sizes.begin();
            changes.clear();
            for (const Point& pt : points)
                if (pt.frame >= at && pt.frame < at + frames) changes.add(bypass, static_cast<int32>(pt.frame - at), pt.value);
            for (int c = 0; c < 2; ++c)
                std::copy_n(in[c].begin() + at, frames, block.in(c).begin());
            EXPECT_EQ(p.processor->process(block.data(frames, &changes)), kResultOk);
            for (int c = 0; c < 2; ++c) std::copy_n(block.out(c).begin(), frames, out[c].begin() + at);
            at += frames;
        }
        return out;
    }

    Vst3Plugin p;
    ParamID bypass = kNoParamId;
};

// Frames in [from, to) where out is not exactly expected(n).
template <class Expected>
int mismatches(const Signal& out, int64_t from, int64_t to, Expected expected) {
    int count = 0;
    for (int64_t n = from; n < to; ++n)
        if (out[static_cast<std::size_t>(n)] != expected(n)) ++count;
    return count;
}

TEST(BypassVst3, ListedAfterThePluginsOwnAndKeptByTheHost) {
    Vst3Plugin p(probe());
    ASSERT_EQ(p.controller->getParameterCount(), kProbeParamCount + 1);
    ParameterInfo info{};
    ASSERT_EQ(p.controller->getParameterInfo(kProbeParamCount, info), kResultOk);
    char title[128];
    kit::vst3::copyUtf16ToUtf8(title, sizeof title, info.title);
    EXPECT_STREQ(title, "Bypass");
    EXPECT_EQ(info.id, kit::vst3::BypassPath::kPreferredId);
    EXPECT_EQ(info.flags, ParameterInfo::kIsBypass | ParameterInfo::kCanAutomate);
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    EXPECT_EQ(p.controller->getParameterInfo(kProbeParamCount + 1, info), kInvalidArgument);

    const ParamID id = info.id;
    String128 text{};
    for (const auto& [value, expected] : {std::pair{0.0, "Off"}, {0.49, "Off"}, {0.5, "On"}, {1.0, "On"}}) {
        ASSERT_EQ(p.controller->getParamStringByValue(id, value, text), kResultOk);
        char utf8[32];
        kit::vst3::copyUtf16ToUtf8(utf8, sizeof utf8, text);
        EXPECT_STREQ(utf8, expected) << value;
    }
    for (const auto& [typed, expected] : {std::pair{u"On", 1.0}, {u"Off", 0.0}}) {
        ParamValue v = -1.0;
        ASSERT_EQ(p.controller->getParamValueByString(id, reinterpret_cast<TChar*>(const_cast<char16_t*>(typed)), v),
                  kResultOk);
        EXPECT_EQ(v, expected);
    }
    ParamValue v = -1.0;
    EXPECT_EQ(p.controller->getParamValueByString(id, reinterpret_cast<TChar*>(const_cast<char16_t*>(u"maybe")), v),
              kResultFalse);
    EXPECT_EQ(p.controller->normalizedParamToPlain(id, 0.7), 1.0);
    EXPECT_EQ(p.controller->plainParamToNormalized(id, 1.0), 1.0);

    // The host's value is the controller's; the plug-in hears nothing of it.
    MemoryStream before;
    ASSERT_EQ(p.component->getState(&before), kResultOk);
    EXPECT_EQ(p.controller->getParamNormalized(id), 0.0);
    EXPECT_EQ(p.controller->setParamNormalized(id, 1.0), kResultOk);
    EXPECT_EQ(p.controller->getParamNormalized(id), 1.0);
    EXPECT_EQ(p.controller->setParamNormalized(id, std::nan("")), kInvalidArgument);
    MemoryStream after;
    ASSERT_EQ(p.component->getState(&after), kResultOk);
    EXPECT_EQ(after.data, before.data + "vst3.bypass=1\n");
    for (uint32 param = 0; param < kProbeParamCount; ++param) {
        ParameterInfo own{};
        p.controller->getParameterInfo(static_cast<int32>(param), own);
        EXPECT_EQ(p.controller->getParamNormalized(param), own.defaultNormalizedValue) << param;
    }
}

// The plug-in's text stays its own; the component's state keeps the Bypass after it, as one
// line while it is on, so that a host restoring the state restores it too. A state without the
// line (every older one) loads unbypassed.
TEST(BypassVst3, KeptInTheComponentsStateAfterThePluginsText) {
    MemoryStream fresh;
    {
        Vst3Plugin p(probe());
        ASSERT_EQ(p.component->getState(&fresh), kResultOk);
    }
    EXPECT_EQ(fresh.data.find("bypass"), std::string::npos);
    Probe on(1.0, 0);
    on.run(noise(600), {512}, {{10, 1.0}});
    EXPECT_EQ(on.p.controller->getParamNormalized(on.bypass), 1.0); // the host's change reached the controller
    MemoryStream saved;
    ASSERT_EQ(on.p.component->getState(&saved), kResultOk);
    EXPECT_EQ(saved.data, fresh.data + "vst3.bypass=1\n");

    for (const bool asComponent : {true, false}) {
        Vst3Plugin q(probe());
        MemoryStream load(saved.data);
        ASSERT_EQ(asComponent ? q.component->setState(&load) : q.controller->setComponentState(&load), kResultOk);
        EXPECT_EQ(q.controller->getParamNormalized(on.bypass), 1.0) << asComponent;
        MemoryStream again;
        ASSERT_EQ(q.component->getState(&again), kResultOk);
        EXPECT_EQ(again.data, saved.data) << asComponent;
        MemoryStream old(fresh.data);
        ASSERT_EQ(asComponent ? q.component->setState(&old) : q.controller->setComponentState(&old), kResultOk);
        EXPECT_EQ(q.controller->getParamNormalized(on.bypass), 0.0) << asComponent;
    }
}

// Only a whole last line is the adapter's: a plug-in line that ends in the same characters (a
// preset named "Snare vst3.bypass=1") was once cut off as the Bypass, which then came on.
TEST(BypassVst3, APluginLineEndingLikeTheBypassLineStaysThePlugins) {
    MemoryStream fresh;
    {
        Vst3Plugin p(probe());
        ASSERT_EQ(p.component->getState(&fresh), kResultOk);
    }
    ASSERT_EQ(fresh.data.find("text.kit.preset="), std::string::npos);
    const std::string line = "text.kit.preset=Snare vst3.bypass=1\n";
    for (const bool asComponent : {true, false}) {
        Vst3Plugin q(probe());
        MemoryStream load(fresh.data + line);
        ASSERT_EQ(asComponent ? q.component->setState(&load) : q.controller->setComponentState(&load), kResultOk);
        EXPECT_EQ(q.controller->getParamNormalized(q.paramId("Bypass")), 0.0) << asComponent;
        MemoryStream again;
        ASSERT_EQ(q.component->getState(&again), kResultOk);
        EXPECT_EQ(again.data, fresh.data + line) << asComponent;
    }
}

// A state loaded while the audio runs brings its Bypass to the sound too, crossfaded from the
// next call: the dry input exactly once the fade is over, and back when a state without it loads.
TEST(BypassVst3, ALoadedStatesBypassReachesTheSound) {
    Probe running(0.5, 0);
    MemoryStream plain;
    ASSERT_EQ(running.p.component->getState(&plain), kResultOk);
    const Stereo in = noise(2048);
    for (const bool on : {true, false}) {
        MemoryStream load(plain.data + (on ? "vst3.bypass=1\n" : ""));
        ASSERT_EQ(running.p.component->setState(&load), kResultOk);
        const Stereo out = running.run(in, {512}, {});
        const auto expected = [&](int64_t n) { return on ? in[0][n] : in[0][n] * 0.5f; };
        EXPECT_EQ(mismatches(out[0], kFade, 2048, expected), 0) << on;
    }
}

// Bypassed, the output is the input as it was `latency` frames earlier, bit for bit, at any
// call size; before and after, it is the plug-in's own, untouched.
TEST(BypassVst3, BypassedOutputIsTheInputDelayedByTheReportedLatency) {
    for (const uint32 latency : {0u, 240u, 4800u}) {
        Probe probe(0.5, latency);
        ASSERT_EQ(probe.p.processor->getLatencySamples(), latency);
        const Stereo in = noise(24000);
        const Stereo out = probe.run(in, {512, 100, 1, 333, 1024, 77}, {{700, 1.0}, {15000, 0.0}});
        for (int c = 0; c < 2; ++c) {
            const Signal& x = in[static_cast<std::size_t>(c)];
            auto wet = [&](int64_t n) { return 0.5f * x[static_cast<std::size_t>(n)]; };
            auto dry = [&](int64_t n) { return n >= latency ? x[static_cast<std::size_t>(n - latency)] : 0.0f; };
            EXPECT_EQ(mismatches(out[c], 0, 700, wet), 0) << latency;
            EXPECT_EQ(mismatches(out[c], 700 + kFade, 15000, dry), 0) << latency;
            EXPECT_EQ(mismatches(out[c], 15000 + kFade, 24000, wet), 0) << latency;
        }
    }
}

// With the plug-in silent and a constant input, the output is the crossfade's own gain: it
// moves one 240th per frame from the change's frame on, at any offset within a call, and
// turns back at once when the bypass does.
TEST(BypassVst3, CrossfadeStartsAtTheChangesFrame) {
    struct Case {
        std::vector<Point> points;
    };
    const Case cases[] = {
        {{{0, 1.0}, {1000, 0.0}}},
        {{{100, 1.0}, {777, 0.0}}},
        {{{511, 1.0}, {1023, 0.0}}},
        {{{50, 1.0}, {150, 0.0}}}, // back before the fade is over
        {{{300, 1.0}, {300, 0.0}}}, // on and off again at one frame: nothing happens
    };
    for (const Case& c : cases) {
        Probe probe(0.0, 0);
        const Stereo in{Signal(2048, 1.0f), Signal(2048, 1.0f)};
        const Stereo out = probe.run(in, {512}, c.points);
        // The model: the gain steps towards the switch's side at every frame, the switch
        // taking each point's value at its frame.
        int64_t gain = 0;
        std::size_t next = 0;
        bool on = false;
        int worst = 0;
        for (int64_t n = 0; n < 2048; ++n) {
            while (next < c.points.size() && c.points[next].frame == n) on = c.points[next++].value > 0.5;
            gain = std::clamp<int64_t>(gain + (on ? 1 : -1), 0, kFade);
            const float expected = static_cast<float>(gain) / static_cast<float>(kFade);
            for (int ch = 0; ch < 2; ++ch)
                if (std::fabs(out[ch][static_cast<std::size_t>(n)] - expected) > 1e-6f ||
                    ((gain == 0 || gain == kFade) && out[ch][static_cast<std::size_t>(n)] != expected))
                    ++worst;
        }
        EXPECT_EQ(worst, 0) << "first point at " << c.points[0].frame;
    }
}

// Hosts may announce blocks of up to INT32_MAX frames and send short ones: the dry path's room
// once overflowed its size there, and the plug-in could not be activated.
TEST(BypassVst3, AHugeAnnouncedBlockSizeStillBypasses) {
    Probe probe(0.0, 0, INT32_MAX);
    const Stereo in = noise(2048);
    const Stereo out = probe.run(in, {512, 100}, {{0, 1.0}});
    for (int c = 0; c < 2; ++c)
        EXPECT_TRUE(std::equal(in[c].begin() + kFade, in[c].end(), out[c].begin() + kFade)) << "channel " << c;
}

} // namespace
} // namespace kit::test::vst3
