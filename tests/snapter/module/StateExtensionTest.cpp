#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

const std::string kFresh =
    "kit-state 1\nattack=0\nsustain=0\nspeed=33\nclip=0\nmix=100\ndelta=0\nlookahead=0\n"
    "ui.zoom=1\nui.width=880\nui.height=600\n";

// attack, sustain, speed, clip
const std::string kChanged =
    "kit-state 1\nattack=40\nsustain=-50\nspeed=25\nclip=1\nmix=100\ndelta=0\nlookahead=0\n"
    "ui.zoom=2\nui.width=1000\nui.height=700\ntext.kit.preset=Mine\n";

TEST(StateExtension, IsOfferedAndSavesTheFreshState) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_NE(p.state(), nullptr);
    EXPECT_EQ(p.saveState(), kFresh);
}

TEST(StateExtension, SavesAndLoadsOneByteAtATime) {
    TestHost host;
    PluginInstance a(snapterModule(), host);
    InputStream in(kChanged, 1);
    ASSERT_TRUE(a.state()->load(a.plugin(), in.stream()));
    EXPECT_EQ(in.reads, int(kChanged.size()) + 1);
    EXPECT_EQ(a.value(0), 40.0);
    EXPECT_EQ(a.value(3), 1.0);
    EXPECT_EQ(host.rescans, std::vector<uint32_t>{CLAP_PARAM_RESCAN_VALUES});

    OutputStream out(1);
    ASSERT_TRUE(a.state()->save(a.plugin(), out.stream()));
    EXPECT_EQ(out.data, kChanged);
    EXPECT_EQ(out.writes, int(kChanged.size()));
}

TEST(StateExtension, AWriteThatFailsOrStallsFailsTheSave) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    for (const int64_t answer : {int64_t(0), int64_t(-1)}) {
        OutputStream out(7);
        out.failAfter = 20;
        out.failValue = answer;
        EXPECT_FALSE(p.state()->save(p.plugin(), out.stream())) << answer;
        EXPECT_EQ(out.data, kFresh.substr(0, 20));
    }
}

TEST(StateExtension, AReadErrorMidStreamAppliesNothing) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    InputStream in(kChanged, 5);
    in.failAt = 40;
    EXPECT_FALSE(p.state()->load(p.plugin(), in.stream()));
    EXPECT_EQ(p.value(0), 0.0);
    EXPECT_TRUE(host.rescans.empty());
    EXPECT_EQ(p.saveState(), kFresh);
}

TEST(StateExtension, RefusesAnEmptyOrForeignStream) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    EXPECT_FALSE(p.loadState(""));
    EXPECT_FALSE(p.loadState("kit-state 2\nattack=40\n"));
    EXPECT_FALSE(p.state()->load(p.plugin(), nullptr));
    EXPECT_FALSE(p.state()->save(p.plugin(), nullptr));
    EXPECT_EQ(p.saveState(), kFresh);
}

TEST(StateExtension, TenMegabytesOfRandomBytesAreSurvived) {
    std::mt19937 rng(77);
    std::string noise(10u << 20, '\0');
    for (char& c : noise) c = static_cast<char>(rng());
    for (const std::string& text : {noise, "kit-state 1\n" + noise}) {
        TestHost host;
        PluginInstance p(snapterModule(), host);
        InputStream in(text, 65536);
        const bool accepted = p.state()->load(p.plugin(), in.stream());
        EXPECT_EQ(accepted, text.starts_with("kit-state 1"));
        for (clap_id id = 0; id < 7; ++id) EXPECT_FALSE(std::isnan(p.value(id))) << id;
        const std::string saved = p.saveState();
        ASSERT_TRUE(saved.starts_with("kit-state 1\n"));
        EXPECT_TRUE(p.loadState(saved));
        EXPECT_EQ(p.saveState(), saved);
    }
}

TEST(StateExtension, LoadedStateTravelsBetweenInstances) {
    TestHost host;
    PluginInstance a(snapterModule(), host);
    ASSERT_TRUE(a.loadState(kChanged));
    PluginInstance b(snapterModule(), host);
    ASSERT_TRUE(b.loadState(a.saveState()));
    EXPECT_EQ(b.saveState(), kChanged);
}

} // namespace
