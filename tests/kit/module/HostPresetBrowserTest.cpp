// What the framework offers a host's preset browser and controller for a product that
// declares neither factory presets nor remote controls: the probe.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/TestIndexer.h"
#include "tests/kit/module/ProbeModule.h"
#include "tests/kit/support/PresetFolderFixture.h"

using namespace kit::test;

namespace {

TEST(HostPresetBrowser, NoRemoteControlsWithoutPages) {
    TestHost host;
    PluginInstance p(probeModule(), host);
    EXPECT_EQ(p.extension<void>(CLAP_EXT_REMOTE_CONTROLS), nullptr);
    EXPECT_EQ(p.extension<void>(CLAP_EXT_REMOTE_CONTROLS_COMPAT), nullptr);
    // Loading presets is offered all the same: a product's user presets can always be loaded.
    EXPECT_NE(p.extension<void>(CLAP_EXT_PRESET_LOAD), nullptr);
}

class HostPresetFolder : public PresetFolderFixture {};

// One provider per product, in the module's order; without factory presets a provider
// declares the user folder alone and lists no presets of the plug-in.
TEST_F(HostPresetFolder, OneProviderPerProductAndOnlyTheUserFolder) {
    const auto* factory = presetDiscoveryFactory(probeModule());
    ASSERT_NE(factory, nullptr);
    ASSERT_EQ(factory->count(factory), 3u);
    const char* ids[] = {kProbeEffectId, kProbeNotesId, kProbeNoteInputId};
    for (uint32_t i = 0; i < 3; ++i) EXPECT_STREQ(factory->get_descriptor(factory, i)->id, ids[i]);

    TestIndexer indexer;
    const auto* provider = factory->create(factory, indexer.clap(), kProbeNotesId);
    ASSERT_NE(provider, nullptr);
    EXPECT_EQ(provider->desc, factory->get_descriptor(factory, 1));
    ASSERT_TRUE(provider->init(provider));
    ASSERT_EQ(indexer.locations.size(), 1u);
    EXPECT_EQ(indexer.locations[0].kind, uint32_t{CLAP_PRESET_DISCOVERY_LOCATION_FILE});
    EXPECT_EQ(indexer.locations[0].location, (dir / kProbeNotesId).string());
    EXPECT_EQ(indexer.fileTypes.size(), 1u);
    TestMetadata metadata;
    EXPECT_TRUE(provider->get_metadata(provider, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, metadata.clap()));
    EXPECT_TRUE(metadata.presets.empty());
    provider->destroy(provider);
}

} // namespace
