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

// Stands behind both the presets and the history with one string, so a loaded preset is exactly
// what the history compares and restores.
class FakeOwner final : public kit::Presets::Setting, public kit::ChangeHistory::Setting {
public:
    std::span<const kit::FactoryPreset> factoryPresets() const override { return factory; }
    bool hasDice() const override { return true; }
    void dice(std::uint32_t) override {}
    void mutate(std::uint32_t) override {}
    bool loadPresetText(std::string_view text) override {
        // Refuses before anything is assigned, so a bad text leaves the value alone. From "v=mine"
        // the value becomes "mine".
        if (!text.starts_with("v=")) return false;
        value = std::string(text.substr(2));
        return true;
    }
    std::string presetText() const override { return "v=" + value; }
    // The value is the whole snapshot, so two captures differ just when the values do.
    kit::Snapshot capture(const kit::Snapshot*) const override { return {value, {}, ""}; }
    void restore(const kit::Snapshot& s, const kit::Snapshot&) override { value = s.text; }

    std::vector<kit::FactoryPreset> factory;
    std::string value = "a";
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

TEST_F(PresetsTest, ApplyingIsOneStepOnlyWhenTheSettingChanges) {
    struct Case {
        const char* name;
        bool applied;
        const char* value;
        std::size_t steps;
    };
    // The owner starts at "a", so a preset holding "v=a" is applied without a step.
    const Case cases[] = {
        {"Dup", true, "factory", 1},  // the factory preset wins the name
        {"Mine", true, "mine", 1},
        {"Same", true, "a", 0},       // only the name changes
        {"Broken", false, "a", 0},
        {"Missing", false, "a", 0},
    };
    // Here the folder is handed to the presets directly, so the files lie straight in it.
    writeFile(dir / "Dup.txt", "v=user");
    writeFile(dir / "Mine.txt", "v=mine");
    for (const Case& c : cases) {
        // A new rig for each row, so names and steps do not carry over.
        Rig r(dir);
        r.owner.factory = {{"Dup", "Cat", "v=factory"}, {"Same", "Cat", "v=a"}, {"Broken", "Cat", "nonsense"}};
        EXPECT_EQ(r.presets.applyPreset(c.name), c.applied) << c.name;
        EXPECT_EQ(r.owner.value, c.value) << c.name;
        EXPECT_EQ(r.presets.presetName(), c.applied ? c.name : "") << c.name;
        EXPECT_EQ(r.history.live().undoCount(), c.steps) << c.name;
        EXPECT_EQ(r.history.changeDepth(), 0u) << c.name;
    }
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
