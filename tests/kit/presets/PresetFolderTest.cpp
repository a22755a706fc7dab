#include <gtest/gtest.h>

#include "kit/presets/PresetFolder.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"

namespace {

class PresetFolder : public kit::test::PresetFolderFixture {};

TEST_F(PresetFolder, FollowsTheEnvironment) {
    const struct {
        const char* what;
        const char* presets; // null: unset
        const char* appData;
        const char* vendor;
        std::string expected; // relative to dir; "" + tmp marks the temporary folder
        bool temporary;
    } cases[] = {
        {"KIT_PRESETS set", "P", "A", "Quorvik", "P/com.quorvik.kit-test", false},
        {"KIT_PRESETS without vendor folder", "P", nullptr, "ozr", "P/com.quorvik.kit-test", false},
        {"APPDATA", nullptr, "A", "Quorvik", "A/Quorvik/com.quorvik.kit-test", false},
        {"APPDATA with vendor ozr", nullptr, "A", "ozr", "A/ozr/kit/com.quorvik.kit-test", false},
        {"vendor compared exactly", nullptr, "A", "OZR", "A/Quorvik/com.quorvik.kit-test", false},
        {"neither", nullptr, nullptr, "Quorvik", "T/Quorvik/com.quorvik.kit-test", true},
        {"neither, vendor ozr", nullptr, nullptr, "ozr", "T/ozr/kit/com.quorvik.kit-test", true},
    };
    for (const auto& c : cases) {
        if (c.presets)
            setenv("KIT_PRESETS", (dir / c.presets).c_str(), 1);
        else
            unsetenv("KIT_PRESETS");
        if (c.appData)
            setenv("APPDATA", (dir / c.appData).c_str(), 1);
        else
            unsetenv("APPDATA");
        std::filesystem::create_directories(dir / "T");
        setenv("TMPDIR", (dir / "T").c_str(), 1);
        const auto d = kit::test::testDescriptor(c.vendor);
        const auto folder = kit::presetFolder(d);
        ASSERT_TRUE(folder) << c.what;
        EXPECT_EQ(*folder, dir / c.expected) << c.what;
        EXPECT_FALSE(std::filesystem::exists(*folder)) << c.what; // nothing is created
    }
}

TEST_F(PresetFolder, AnEmptyKitPresetsCountsAsSet) {
    setenv("KIT_PRESETS", "", 1);
    setenv("APPDATA", dir.c_str(), 1);
    const auto folder = kit::presetFolder(kit::test::kTestDescriptor);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, std::filesystem::path("com.quorvik.kit-test"));
}

TEST_F(PresetFolder, NoTemporaryFolderGivesNone) {
    unsetenv("KIT_PRESETS");
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    EXPECT_FALSE(kit::presetFolder(kit::test::kTestDescriptor));
}

// Without any folder the plug-in is still made; it lists no user presets and cannot save.
TEST_F(PresetFolder, APluginWithoutAFolderWorksAndSavingFails) {
    unsetenv("KIT_PRESETS");
    setenv("TMPDIR", (dir / "missing").c_str(), 1);
    kit::test::TestProduct p;
    EXPECT_FALSE(p.presetStore().root());
    EXPECT_FALSE(p.saveUserPreset("Mine"));
    EXPECT_TRUE(p.presetName().empty());
    EXPECT_TRUE(p.presetNames().empty());
    EXPECT_FALSE(p.presetListingFailed());
    p.presetStore().setFavourite("Mine", true);
    EXPECT_TRUE(p.presetStore().isFavourite("Mine"));
    EXPECT_FALSE(p.applyPreset("Mine"));
    EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

} // namespace
