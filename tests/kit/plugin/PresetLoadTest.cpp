// The preset-load extension on a plug-in made in the test: what a load through the host leaves
// in the history, which the module's tests cannot see.
#include <gtest/gtest.h>

#include <string>

#include "tests/host/TestHost.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"

using kit::test::kGain;
using kit::test::TestProduct;

namespace {

class PresetLoad : public kit::test::PresetFolderFixture {
protected:
    void SetUp() override {
        // The base class must run first, then the factory preset is set before the plug-in is
        // initialised.
        PresetFolderFixture::SetUp();
        product.factory = {{"Half", "Cat", "kit-state 1\ngain=0.5\n"}};
        ASSERT_TRUE(product.clapPlugin()->init(product.clapPlugin()));
        // CLAP allows extensions to be asked for only after init, so this cannot move up.
        load = static_cast<const clap_plugin_preset_load*>(
            product.clapPlugin()->get_extension(product.clapPlugin(), CLAP_EXT_PRESET_LOAD));
        ASSERT_NE(load, nullptr);
    }
    bool fromLocation(uint32_t kind, const std::string& location, const char* key) {
        // A preset inside the plug-in has no path, and CLAP wants a null location for it, so an
        // empty string is passed as null.
        return load->from_location(product.clapPlugin(), kind, location.empty() ? nullptr : location.c_str(), key);
    }

    // Must stay above product, which is built from it: members are destroyed in reverse order, so
    // the host outlives the plug-in.
    kit::test::TestHost host;
    TestProduct product{host.clapHost()};
    const clap_plugin_preset_load* load = nullptr;
};

TEST_F(PresetLoad, EachLoadIsOneUndoStepUnderThePresetsName) {
    writeFile(dir / "elsewhere" / "Loud.txt", "kit-state 1\ngain=1.5\n");
    ASSERT_TRUE(fromLocation(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "", "Half"));
    EXPECT_EQ(product.params().getValue(kGain), 0.5);
    EXPECT_EQ(product.presets().presetName(), "Half");
    EXPECT_EQ(product.history().live().undoCount(), 1u);
    // A file is loaded by its path alone, without a key, and may lie outside the user's preset
    // folder. Its name without the extension becomes the preset name.
    ASSERT_TRUE(fromLocation(CLAP_PRESET_DISCOVERY_LOCATION_FILE, (dir / "elsewhere" / "Loud.txt").string(), nullptr));
    EXPECT_EQ(product.params().getValue(kGain), 1.5);
    EXPECT_EQ(product.presets().presetName(), "Loud");
    EXPECT_EQ(product.history().live().undoCount(), 2u);
    product.history().undo();
    EXPECT_EQ(product.params().getValue(kGain), 0.5);
    EXPECT_EQ(product.presets().presetName(), "Half");
}

TEST_F(PresetLoad, ARefusedLoadMakesNoStep) {
    writeFile(dir / "Plain.txt", "gain=1.5\n");
    // Three different refusals: a name that no preset has, a file without the header line, and a
    // file that does not exist.
    EXPECT_FALSE(fromLocation(CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, "", "Whole"));
    EXPECT_FALSE(fromLocation(CLAP_PRESET_DISCOVERY_LOCATION_FILE, (dir / "Plain.txt").string(), nullptr));
    EXPECT_FALSE(fromLocation(CLAP_PRESET_DISCOVERY_LOCATION_FILE, (dir / "None.txt").string(), nullptr));
    EXPECT_EQ(product.params().getValue(kGain), 1.0);
    EXPECT_EQ(product.presets().presetName(), "");
    EXPECT_EQ(product.history().live().undoCount(), 0u);
    // The host hears of each of the three loads, although none changed the product.
    EXPECT_EQ(host.presetLoads.size(), 3u);
}

} // namespace
