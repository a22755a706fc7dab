#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/clap/PresetsExtension.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

class PresetsExtension : public PresetFolderFixture {
protected:
    using Listed = std::vector<std::pair<std::string, std::string>>;
    static Listed list(const PluginInstance& p, bool* complete = nullptr) {
        Listed out;
        const bool ok = presets(p)->list(p.plugin(), &out, [](void* ctx, const char* name, const char* category) {
            static_cast<Listed*>(ctx)->emplace_back(name, category);
        });
        if (complete) *complete = ok;
        return out;
    }
    static const kit_plugin_presets* presets(const PluginInstance& p) {
        return p.extension<kit_plugin_presets>(KIT_EXT_PRESETS);
    }
};

TEST_F(PresetsExtension, ListsFactoryThenUserPresets) {
    writeFile(dir / "com.quorvik.snapter" / "Mine.txt", "kit-state 1\nattack=12\n");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_NE(presets(p), nullptr);
    bool complete = false;
    const Listed listed = list(p, &complete);
    EXPECT_TRUE(complete);
    ASSERT_EQ(listed.size(), 17u);
    EXPECT_EQ(listed[0], (std::pair<std::string, std::string>{"Tight Kick", "Kick"}));
    EXPECT_EQ(listed[15], (std::pair<std::string, std::string>{"Piano Bloom", "Instrument"}));
    EXPECT_EQ(listed[16], (std::pair<std::string, std::string>{"Mine", "User"}));
}

// Users' own presets stay in the folder every earlier version kept them in.
TEST_F(PresetsExtension, UserPresetsAreInTheMakersFolder) {
    unsetEnv("KIT_PRESETS");
    setEnv("APPDATA", (dir / "A").string());
    writeFile(dir / "A" / "Quorvik" / "com.quorvik.snapter" / "Mine.txt", "kit-state 1\nattack=12\n");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const Listed listed = list(p);
    ASSERT_EQ(listed.size(), 17u);
    EXPECT_EQ(listed.back(), (std::pair<std::string, std::string>{"Mine", "User"}));
}

TEST_F(PresetsExtension, AppliesByName) {
    writeFile(dir / "com.quorvik.snapter" / "Mine.txt", "kit-state 1\nattack=12\n");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    EXPECT_TRUE(presets(p)->apply(p.plugin(), "Rim Bite"));
    EXPECT_EQ(p.value(6), 1.0); // lookahead
    EXPECT_EQ(p.value(0), 80.0);
    EXPECT_EQ(host.rescans, std::vector<uint32_t>{CLAP_PARAM_RESCAN_VALUES});
    EXPECT_TRUE(presets(p)->apply(p.plugin(), "Mine"));
    EXPECT_EQ(p.value(0), 12.0);
    EXPECT_FALSE(presets(p)->apply(p.plugin(), "Nothing"));
    EXPECT_FALSE(presets(p)->apply(p.plugin(), nullptr));
    EXPECT_NE(p.saveState().find("text.kit.preset=Mine\n"), std::string::npos);
}

TEST_F(PresetsExtension, RimBiteWhileActiveAsksForOneRestart) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(p.activate(48000));
    AudioPorts in, out;
    in.addPort(2, 256);
    out.addPort(2, 256);
    p.process(in, out, 256);
    ASSERT_TRUE(presets(p)->apply(p.plugin(), "Rim Bite"));
    for (int i = 0; i < 8; ++i) p.process(in, out, 256);
    host.serveCallbacks(p.plugin());
    EXPECT_EQ(host.restartRequests, 1);
    ASSERT_TRUE(p.activate(48000));
    EXPECT_EQ(p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(p.plugin()), 240u);
}

TEST_F(PresetsExtension, WithoutAnyFolderThePlugInIsStillMade) {
    unsetEnv("KIT_PRESETS");
    unsetEnv("HOME");
    unsetEnv("XDG_DATA_HOME");
    setEnv("TMPDIR", (dir / "missing").string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    bool complete = false;
    EXPECT_EQ(list(p, &complete).size(), 16u);
    EXPECT_TRUE(complete);
    EXPECT_TRUE(presets(p)->apply(p.plugin(), "Pluck"));
    EXPECT_EQ(p.value(0), 50.0);
}

} // namespace
