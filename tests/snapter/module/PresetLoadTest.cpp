#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/clap/PresetsExtension.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

constexpr uint32_t kFile = CLAP_PRESET_DISCOVERY_LOCATION_FILE;
constexpr uint32_t kPlugin = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;

// As the test host records a null text.
std::string textOr(const char* s) { return s ? s : "<null>"; }

class PresetLoad : public PresetFolderFixture {
protected:
    static const clap_plugin_preset_load* presetLoad(const PluginInstance& p, const char* id = CLAP_EXT_PRESET_LOAD) {
        return p.extension<clap_plugin_preset_load>(id);
    }
    // The state after the plug-in's own browser applied the preset (through our presets
    // extension, which applies as the browser does).
    static std::string browserState(const char* name) {
        TestHost host;
        PluginInstance p(snapterModule(), host);
        const auto* presets = p.extension<kit_plugin_presets>(KIT_EXT_PRESETS);
        if (!presets || !presets->apply(p.plugin(), name)) return "<not applied>";
        return p.saveState();
    }
    std::filesystem::path userFolder() const { return dir / "com.quorvik.snapter"; }
};

TEST_F(PresetLoad, AFactoryPresetByNameLoadsAsInTheBrowser) {
    for (const char* id : {CLAP_EXT_PRESET_LOAD, CLAP_EXT_PRESET_LOAD_COMPAT}) {
        SCOPED_TRACE(id);
        TestHost host;
        PluginInstance p(snapterModule(), host);
        ASSERT_NE(presetLoad(p, id), nullptr);
        ASSERT_TRUE(presetLoad(p, id)->from_location(p.plugin(), kPlugin, nullptr, "Rim Bite"));
        EXPECT_EQ(p.saveState(), browserState("Rim Bite"));
        EXPECT_NE(p.saveState().find("text.kit.preset=Rim Bite\n"), std::string::npos);
        EXPECT_EQ(host.rescans, std::vector<uint32_t>{CLAP_PARAM_RESCAN_VALUES});
        ASSERT_EQ(host.presetLoads.size(), 1u);
        EXPECT_EQ(host.presetLoads[0].kind, kPlugin);
        EXPECT_EQ(host.presetLoads[0].location, "<null>");
        EXPECT_EQ(host.presetLoads[0].loadKey, "Rim Bite");
        EXPECT_EQ(host.presetLoads[0].error, "");
    }
}

TEST_F(PresetLoad, AUserFileLoadsAsInTheBrowser) {
    writeFile(userFolder() / "Mine.txt", "kit-state 1\nattack=12\nclip=1\n");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const std::string path = (userFolder() / "Mine.txt").string();
    ASSERT_TRUE(presetLoad(p)->from_location(p.plugin(), kFile, path.c_str(), nullptr));
    EXPECT_EQ(p.value(0), 12.0);
    EXPECT_EQ(p.saveState(), browserState("Mine"));
    EXPECT_NE(p.saveState().find("text.kit.preset=Mine\n"), std::string::npos);
    ASSERT_EQ(host.presetLoads.size(), 1u);
    EXPECT_EQ(host.presetLoads[0].kind, kFile);
    EXPECT_EQ(host.presetLoads[0].location, path);
    EXPECT_EQ(host.presetLoads[0].loadKey, "<null>");
    EXPECT_EQ(host.presetLoads[0].error, "");
}

// A preset chosen in the plug-in's own browser is told to the host as a host's load is, so a
// host's browser follows the plug-in's.
TEST_F(PresetLoad, ThePluginsOwnBrowserTellsTheHostWhatItLoaded) {
    writeFile(userFolder() / "Mine.txt", "kit-state 1\nattack=12\n");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const auto* presets = p.extension<kit_plugin_presets>(KIT_EXT_PRESETS);
    ASSERT_NE(presets, nullptr);
    ASSERT_TRUE(presets->apply(p.plugin(), "Rim Bite"));
    ASSERT_TRUE(presets->apply(p.plugin(), "Mine"));
    EXPECT_FALSE(presets->apply(p.plugin(), "Nobody"));
    ASSERT_EQ(host.presetLoads.size(), 2u);
    EXPECT_EQ(host.presetLoads[0].kind, kPlugin);
    EXPECT_EQ(host.presetLoads[0].location, "<null>");
    EXPECT_EQ(host.presetLoads[0].loadKey, "Rim Bite");
    EXPECT_EQ(host.presetLoads[1].kind, kFile);
    EXPECT_EQ(host.presetLoads[1].location, (userFolder() / "Mine.txt").string());
    EXPECT_EQ(host.presetLoads[1].loadKey, "<null>");
}

// A file from another folder is named after its file too.
TEST_F(PresetLoad, AFileFromElsewhereIsNamedAfterIt) {
    writeFile(dir / "elsewhere" / "Shared Kick.txt", "kit-state 1\nsustain=-40\n");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const std::string path = (dir / "elsewhere" / "Shared Kick.txt").string();
    ASSERT_TRUE(presetLoad(p)->from_location(p.plugin(), kFile, path.c_str(), nullptr));
    EXPECT_EQ(p.value(1), -40.0);
    EXPECT_NE(p.saveState().find("text.kit.preset=Shared Kick\n"), std::string::npos);
}

TEST_F(PresetLoad, WhatCannotBeLoadedChangesNothingAndIsReported) {
    writeFile(userFolder() / "Notes.txt", "attack=90\n");
    std::filesystem::create_directories(userFolder() / "Folder.txt");
    const std::string notes = (userFolder() / "Notes.txt").string();
    const std::string missing = (userFolder() / "Gone.txt").string();
    const std::string folder = (userFolder() / "Folder.txt").string();
    struct Case {
        uint32_t kind;
        const char* location;
        const char* key;
    };
    const Case cases[] = {
        {kPlugin, nullptr, "No Such Preset"}, {kPlugin, nullptr, nullptr}, {kFile, missing.c_str(), nullptr},
        {kFile, notes.c_str(), nullptr},      {kFile, folder.c_str(), nullptr}, {kFile, nullptr, nullptr},
        {7, nullptr, "Rim Bite"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + textOr(c.location) + " " + textOr(c.key));
        TestHost host;
        PluginInstance p(snapterModule(), host);
        ASSERT_TRUE(p.loadState("kit-state 1\nattack=33\ntext.kit.preset=Before\n"));
        const std::string before = p.saveState();
        host.rescans.clear();
        EXPECT_FALSE(presetLoad(p)->from_location(p.plugin(), c.kind, c.location, c.key));
        EXPECT_EQ(p.saveState(), before);
        EXPECT_TRUE(host.rescans.empty());
        ASSERT_EQ(host.presetLoads.size(), 1u);
        EXPECT_EQ(host.presetLoads[0].kind, c.kind);
        EXPECT_EQ(host.presetLoads[0].location, textOr(c.location));
        EXPECT_EQ(host.presetLoads[0].loadKey, textOr(c.key));
        EXPECT_NE(host.presetLoads[0].error, "");
    }
}

TEST_F(PresetLoad, AHostWithoutThePresetLoadExtensionStillLoads) {
    TestHost host;
    host.offerPresetLoad = false;
    PluginInstance p(snapterModule(), host);
    EXPECT_TRUE(presetLoad(p)->from_location(p.plugin(), kPlugin, nullptr, "Pluck"));
    EXPECT_EQ(p.value(0), 50.0);
    EXPECT_FALSE(presetLoad(p)->from_location(p.plugin(), kPlugin, nullptr, "Nothing"));
}

} // namespace
