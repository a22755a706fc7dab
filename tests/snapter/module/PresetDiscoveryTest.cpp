#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "kit/clap/PresetsExtension.h"
#include "tests/host/TestIndexer.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

constexpr uint32_t kFile = CLAP_PRESET_DISCOVERY_LOCATION_FILE;
constexpr uint32_t kPlugin = CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN;

class PresetDiscovery : public PresetFolderFixture {
protected:
    // A provider made and initialised for the indexer; destroyed with the test.
    const clap_preset_discovery_provider* provider(TestIndexer& indexer) {
        const auto* factory = presetDiscoveryFactory(snapterModule());
        if (!factory) return nullptr;
        const clap_preset_discovery_provider* p = factory->create(factory, indexer.clap(), "com.quorvik.snapter");
        if (!p) return nullptr;
        made_.push_back(p);
        return p->init(p) ? p : nullptr;
    }
    void TearDown() override {
        for (const auto* p : made_) p->destroy(p);
        PresetFolderFixture::TearDown();
    }
    std::filesystem::path userFolder() const { return dir / "com.quorvik.snapter"; }

private:
    std::vector<const clap_preset_discovery_provider*> made_;
};

TEST_F(PresetDiscovery, OneProviderDescribedByThePlugin) {
    for (const char* id : {CLAP_PRESET_DISCOVERY_FACTORY_ID, CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT}) {
        SCOPED_TRACE(id);
        const auto* factory = presetDiscoveryFactory(snapterModule(), id);
        ASSERT_NE(factory, nullptr);
        ASSERT_EQ(factory->count(factory), 1u);
        const auto* d = factory->get_descriptor(factory, 0);
        ASSERT_NE(d, nullptr);
        EXPECT_STREQ(d->id, "com.quorvik.snapter");
        EXPECT_STREQ(d->name, "Snapter");
        EXPECT_STREQ(d->vendor, "Quorvik");
        EXPECT_EQ(factory->get_descriptor(factory, 1), nullptr);
        TestIndexer indexer;
        EXPECT_EQ(factory->create(factory, indexer.clap(), "com.quorvik.other"), nullptr);
        EXPECT_EQ(factory->create(factory, indexer.clap(), nullptr), nullptr);
        EXPECT_EQ(factory->create(factory, nullptr, "com.quorvik.snapter"), nullptr);
    }
    EXPECT_EQ(snapterModule().entry()->get_factory("clap.preset-discovery-factory/1"), nullptr);
}

TEST_F(PresetDiscovery, DeclaresTheFactoryPresetsAndTheUserFolder) {
    TestIndexer indexer;
    ASSERT_NE(provider(indexer), nullptr);
    EXPECT_EQ(indexer.fileTypes, (std::vector<std::pair<std::string, std::string>>{{"Snapter preset", "txt"}}));
    ASSERT_EQ(indexer.locations.size(), 2u);
    EXPECT_EQ(indexer.locations[0].kind, kPlugin);
    EXPECT_EQ(indexer.locations[0].flags, uint32_t{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT});
    EXPECT_EQ(indexer.locations[0].location, "<null>");
    EXPECT_EQ(indexer.locations[1].kind, kFile);
    EXPECT_EQ(indexer.locations[1].flags, uint32_t{CLAP_PRESET_DISCOVERY_IS_USER_CONTENT});
    // The folder the plug-in itself keeps its user presets in.
    EXPECT_EQ(indexer.locations[1].location, userFolder().string());
}

// The same sixteen, in the same order, as the plug-in's own browser lists, each loadable by
// its key.
TEST_F(PresetDiscovery, TheFactoryPresetsWithTheirCategories) {
    TestIndexer indexer;
    const auto* p = provider(indexer);
    ASSERT_NE(p, nullptr);
    TestMetadata metadata;
    ASSERT_TRUE(p->get_metadata(p, kPlugin, nullptr, metadata.clap()));
    EXPECT_TRUE(metadata.errors.empty());

    TestHost host;
    PluginInstance plugin(snapterModule(), host);
    std::vector<std::pair<std::string, std::string>> browser;
    plugin.extension<kit_plugin_presets>(KIT_EXT_PRESETS)
        ->list(plugin.plugin(), &browser, [](void* ctx, const char* name, const char* category) {
            static_cast<decltype(browser)*>(ctx)->emplace_back(name, category);
        });
    ASSERT_EQ(browser.size(), 16u);
    ASSERT_EQ(metadata.presets.size(), 16u);
    const auto* load = plugin.extension<clap_plugin_preset_load>(CLAP_EXT_PRESET_LOAD);
    for (std::size_t i = 0; i < 16; ++i) {
        const TestMetadata::Preset& m = metadata.presets[i];
        SCOPED_TRACE(m.name);
        EXPECT_EQ(m.name, browser[i].first);
        EXPECT_EQ(m.loadKey, m.name);
        EXPECT_EQ(m.features, std::vector<std::string>{browser[i].second});
        EXPECT_EQ(m.pluginIds, std::vector<std::string>{"clap:com.quorvik.snapter"});
        EXPECT_EQ(m.flags, uint32_t{CLAP_PRESET_DISCOVERY_IS_FACTORY_CONTENT});
        EXPECT_EQ(m.creators, std::vector<std::string>{"Quorvik"});
        ASSERT_TRUE(load->from_location(plugin.plugin(), kPlugin, nullptr, m.loadKey.c_str()));
        EXPECT_NE(plugin.saveState().find("text.kit.preset=" + m.name + "\n"), std::string::npos);
    }
    EXPECT_EQ(metadata.presets[0].name, "Tight Kick");
    EXPECT_EQ(metadata.presets[0].features, std::vector<std::string>{"Kick"});
}

// A receiver that wants no more presets hears no more.
TEST_F(PresetDiscovery, StopsWhenTheReceiverDoes) {
    TestIndexer indexer;
    const auto* p = provider(indexer);
    ASSERT_NE(p, nullptr);
    TestMetadata metadata;
    metadata.limit = 3;
    EXPECT_TRUE(p->get_metadata(p, kPlugin, nullptr, metadata.clap()));
    ASSERT_EQ(metadata.presets.size(), 3u);
    EXPECT_EQ(metadata.presets[2].pluginIds.size(), 1u);
}

TEST_F(PresetDiscovery, AUserFileIsNamedAfterItAndMarkedAFavouriteWhereItIsOne) {
    writeFile(userFolder() / "Starred.txt", "kit-state 1\nattack=13\n");
    writeFile(userFolder() / "favourites.list", "Starred\n");
    TestIndexer indexer;
    const auto* p = provider(indexer);
    ASSERT_NE(p, nullptr);
    // Saved after the provider was made: hosts watch the folder and ask about new files.
    writeFile(userFolder() / "Mine.txt", "kit-state 1\nattack=12\n");
    const std::pair<const char*, uint32_t> cases[] = {
        {"Mine", CLAP_PRESET_DISCOVERY_IS_USER_CONTENT},
        {"Starred", CLAP_PRESET_DISCOVERY_IS_USER_CONTENT | CLAP_PRESET_DISCOVERY_IS_FAVORITE}};
    for (const auto& [file, flags] : cases) {
        SCOPED_TRACE(file);
        TestMetadata metadata;
        const std::string path = (userFolder() / (std::string(file) + ".txt")).string();
        ASSERT_TRUE(p->get_metadata(p, kFile, path.c_str(), metadata.clap()));
        ASSERT_EQ(metadata.presets.size(), 1u);
        EXPECT_EQ(metadata.presets[0].name, file);
        EXPECT_EQ(metadata.presets[0].loadKey, "<null>");
        EXPECT_EQ(metadata.presets[0].pluginIds, std::vector<std::string>{"clap:com.quorvik.snapter"});
        EXPECT_EQ(metadata.presets[0].flags, flags);
    }
}

TEST_F(PresetDiscovery, WhatIsNoPresetIsReportedAndNotDescribed) {
    writeFile(userFolder() / "Notes.txt", "attack=90\n");
    std::filesystem::create_directories(userFolder() / "Folder.txt");
    const std::string notes = (userFolder() / "Notes.txt").string();
    const std::string missing = (userFolder() / "Gone.txt").string();
    const std::string folder = (userFolder() / "Folder.txt").string();
    TestIndexer indexer;
    const auto* p = provider(indexer);
    ASSERT_NE(p, nullptr);
    const std::pair<uint32_t, const char*> cases[] = {
        {kFile, notes.c_str()}, {kFile, missing.c_str()}, {kFile, folder.c_str()}, {kFile, nullptr}, {7, nullptr}};
    for (const auto& [kind, location] : cases) {
        SCOPED_TRACE(textOrNull(location));
        TestMetadata metadata;
        EXPECT_FALSE(p->get_metadata(p, kind, location, metadata.clap()));
        EXPECT_TRUE(metadata.presets.empty());
        EXPECT_EQ(metadata.errors.size(), 1u);
    }
}

} // namespace
