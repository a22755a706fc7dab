// The presets alone: a fake owner whose setting is one value (a preset text "v=VALUE"), with
// a real history to count the steps, and a preset folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kit/plugin/ChangeHistory.h"
#include "kit/plugin/Presets.h"
#include "tests/kit/support/PresetFolderFixture.h"

namespace {

using kit::PresetSaveResult;

class FakeOwner final : public kit::Presets::Setting, public kit::ChangeHistory::Setting {
public:
    std::span<const kit::FactoryPreset> factoryPresets() const override { return factory; }
    bool hasDice() const override { return true; }
    void dice(std::uint32_t) override {}
    void mutate(std::uint32_t) override {}
    bool loadPresetText(std::string_view text) override {
        if (!text.starts_with("v=")) return false;
        value = std::string(text.substr(2));
        return true;
    }
    std::string presetText() const override { return "v=" + value; }
    void presetApplied(const kit::AppliedPreset& preset) override { applied.push_back(preset); }
    kit::Snapshot capture(const kit::Snapshot*) const override { return {value, {}, ""}; }
    void restore(const kit::Snapshot& s, const kit::Snapshot&) override { value = s.text; }

    std::vector<kit::FactoryPreset> factory;
    std::string value = "a";
    std::vector<kit::AppliedPreset> applied;
};

class PresetsTest : public kit::test::PresetFolderFixture {
protected:
    struct Rig {
        explicit Rig(std::optional<std::filesystem::path> folder) : presets(owner, history, std::move(folder)) {}
        // Members are built in this order whatever the initialiser list says: the history needs
        // the owner, and the presets need both.
        FakeOwner owner;
        kit::ChangeHistory history{owner};
        kit::Presets presets;
    };
};

// Every preset applied is told to the owner with where it came from, a failed one not at all.
TEST_F(PresetsTest, ApplyingIsOneStepOnlyWhenTheSettingChanges) {
    struct Case {
        const char* name;
        bool applied;
        const char* value;
        std::size_t steps;
        const char* file; // what the owner is told; null for a factory preset
    };
    const Case cases[] = {
        {"Dup", true, "factory", 1, nullptr},  // the factory preset wins the name
        {"Mine", true, "mine", 1, "Mine.txt"},
        {"Same", true, "a", 0, nullptr},       // only the name changes
        {"Broken", false, "a", 0, nullptr},
        {"Missing", false, "a", 0, nullptr},
    };
    writeFile(dir / "Dup.txt", "v=user");
    writeFile(dir / "Mine.txt", "v=mine");
    for (const Case& c : cases) {
        Rig r(dir);
        r.owner.factory = {{"Dup", "Cat", "v=factory"}, {"Same", "Cat", "v=a"}, {"Broken", "Cat", "nonsense"}};
        EXPECT_EQ(r.presets.applyPreset(c.name), c.applied) << c.name;
        EXPECT_EQ(r.owner.value, c.value) << c.name;
        EXPECT_EQ(r.presets.presetName(), c.applied ? c.name : "") << c.name;
        EXPECT_EQ(r.history.live().undoCount(), c.steps) << c.name;
        EXPECT_EQ(r.history.changeDepth(), 0u) << c.name;
        ASSERT_EQ(r.owner.applied.size(), c.applied ? 1u : 0u) << c.name;
        if (!c.applied) continue;
        EXPECT_EQ(r.owner.applied[0].name, c.name);
        EXPECT_EQ(r.owner.applied[0].file, c.file ? std::optional(dir / c.file) : std::nullopt) << c.name;
    }
}

// A file from anywhere is told as that file; one that is not a preset is not told.
TEST_F(PresetsTest, AnAppliedFileIsToldAsThatFile) {
    writeFile(dir / "elsewhere" / "Shared.txt", "v=shared");
    writeFile(dir / "elsewhere" / "Junk.txt", "junk");
    Rig r(dir);
    EXPECT_EQ(r.presets.applyPresetFile(dir / "elsewhere" / "Junk.txt"), kit::PresetFileResult::NotAPreset);
    EXPECT_TRUE(r.owner.applied.empty());
    EXPECT_EQ(r.presets.applyPresetFile(dir / "elsewhere" / "Shared.txt"), kit::PresetFileResult::Applied);
    ASSERT_EQ(r.owner.applied.size(), 1u);
    EXPECT_EQ(r.owner.applied[0].name, "Shared");
    EXPECT_EQ(r.owner.applied[0].file, std::optional(dir / "elsewhere" / "Shared.txt"));
}

// A folder that cannot be made (below a file), or none at all.
TEST_F(PresetsTest, ASaveThatCannotBeWrittenChangesNothing) {
    // A plain file in the place of a parent folder makes creating the folder below it fail.
    writeFile(dir / "file", "");
    for (const std::optional<std::filesystem::path>& folder : {std::optional(dir / "file" / "presets"), std::optional<std::filesystem::path>()}) {
        Rig r(folder);
        // Holds the value the owner already has, so applying it sets the name but makes no step,
        // and the count below must stay 0.
        r.owner.factory = {{"Old", "Cat", "v=a"}};
        ASSERT_TRUE(r.presets.applyPreset("Old"));
        EXPECT_EQ(r.presets.saveUserPreset("New"), PresetSaveResult::NotWritten);
        EXPECT_EQ(r.presets.presetName(), "Old");
        // The name that was not written must not show up in the list either.
        EXPECT_EQ(r.presets.presetNames(), std::vector<std::string>{"Old"});
        EXPECT_EQ(r.history.live().undoCount(), 0u);
    }
    // A failed save must not fall back to the folder above.
    EXPECT_FALSE(std::filesystem::exists(dir / "New.txt"));
}

} // namespace
