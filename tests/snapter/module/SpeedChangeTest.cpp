#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

constexpr clap_id kAttack = 0;
constexpr clap_id kSustain = 1;
constexpr clap_id kSpeed = 2;
constexpr uint32_t kBlock = 256;
constexpr uint32_t kSilentBlocks = 4;
constexpr uint32_t kBlocks = 60;

// After four blocks of silence a hit: 0.5 for 100 ms, then 0.05, so that both the rise
// and the fall of the detector show in the gain.
float hit(uint32_t frame) {
    if (frame < kSilentBlocks * kBlock) return 0.0f;
    return frame < kSilentBlocks * kBlock + 4800 ? 0.5f : 0.05f;
}

// Attack and Sustain up fully, Speed as given, set before activation.
void setUp(PluginInstance& p, double speed) {
    InputEvents e;
    e.paramValue(0, kAttack, 100.0);
    e.paramValue(0, kSustain, 100.0);
    e.paramValue(0, kSpeed, speed);
    p.params()->flush(p.plugin(), e.list(), OutputEvents().list());
}

// The left output of the whole signal; `change`, if not negative, is a new Speed sent as
// an event at the start of the last silent block.
std::vector<float> render(PluginInstance& p, double change = -1.0) {
    std::vector<float> out;
    for (uint32_t b = 0; b < kBlocks; ++b) {
        AudioPorts in, o;
        in.addPort(2, kBlock);
        o.addPort(2, kBlock);
        for (uint32_t i = 0; i < kBlock; ++i) in.channel(0, 0)[i] = in.channel(0, 1)[i] = hit(b * kBlock + i);
        InputEvents e;
        if (change >= 0.0 && b == kSilentBlocks - 1) e.paramValue(0, kSpeed, change);
        p.process(in, o, kBlock, &e);
        out.insert(out.end(), o.channel(0, 0).begin(), o.channel(0, 0).end());
    }
    return out;
}

// A Speed change that arrives while the plug-in runs takes effect at once: the hit after it
// sounds exactly as it does from an instance started at that Speed, and not as it would at
// the old one.
TEST(SnapterSpeed, AChangeWhileActiveSoundsLikeAnInstanceStartedAtTheNewSpeed) {
    const struct {
        double from, to;
    } cases[] = {{33.0, 100.0}, {100.0, 0.0}, {0.0, 50.0}};
    for (const auto& c : cases) {
        TestHost host;
        PluginInstance changed(snapterModule(), host), fresh(snapterModule(), host), unchanged(snapterModule(), host);
        setUp(changed, c.from);
        setUp(fresh, c.to);
        setUp(unchanged, c.from);
        for (PluginInstance* p : {&changed, &fresh, &unchanged}) ASSERT_TRUE(p->activate(48000, kBlock));
        const std::vector<float> a = render(changed, c.to);
        EXPECT_DOUBLE_EQ(changed.value(kSpeed), c.to);
        const std::vector<float> b = render(fresh);
        EXPECT_EQ(a, b) << c.from << " -> " << c.to;

        float largest = 0.0f;
        const std::vector<float> old = render(unchanged);
        for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, std::fabs(a[i] - old[i]));
        EXPECT_GT(largest, 0.05f) << c.from << " -> " << c.to;
    }
}

} // namespace
