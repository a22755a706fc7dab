#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "kit/presets/MovePresets.h"
#include "kit/presets/PresetFolder.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"

namespace fs = std::filesystem;

namespace {

class MovePresets : public kit::test::PresetFolderFixture {
protected:
    // Where earlier versions kept the test product's presets, and where they belong now.
    fs::path oldRoot() const { return dir / "T/Quorvik/com.quorvik.kit-test"; }
    fs::path newRoot() const { return dir / "H/.local/share/Quorvik/com.quorvik.kit-test"; }

    void useHomeAndTemporaryFolder() {
        unsetenv("KIT_PRESETS");
        unsetenv("XDG_DATA_HOME");
        fs::create_directories(dir / "T");
        fs::create_directories(dir / "H");
        setenv("TMPDIR", (dir / "T").c_str(), 1);
        setenv("HOME", (dir / "H").c_str(), 1);
    }
};

TEST_F(MovePresets, PresetsSavedInTheTemporaryFolderMoveOnceAndStayUsable) {
    useHomeAndTemporaryFolder();
    writeFile(oldRoot() / "Old.txt", "kit-state 1\ngain=0.25\n");
    writeFile(oldRoot() / "favourites.list", "Old\nGone\n");
    {
        kit::test::TestProduct p;
        ASSERT_TRUE(p.presets().store().root());
        EXPECT_EQ(*p.presets().store().root(), newRoot());
        EXPECT_EQ(p.presets().presetNames(), std::vector<std::string>{"Old"});
        EXPECT_TRUE(p.presets().store().isFavourite("Old"));
        EXPECT_TRUE(p.presets().store().isFavourite("Gone")); // nothing prunes the set
        EXPECT_TRUE(p.applyPreset("Old"));
        EXPECT_EQ(p.params().getValue(kit::test::kGain), 0.25);
        EXPECT_EQ(p.presets().saveUserPreset("New"), kit::PresetSaveResult::Saved);
    }
    EXPECT_FALSE(fs::exists(oldRoot()));
    EXPECT_EQ(readFile(newRoot() / "Old.txt"), "kit-state 1\ngain=0.25\n");

    // A second instance finds nothing left to move and sees the same presets.
    kit::test::TestProduct again;
    EXPECT_EQ(again.presets().presetNames(), (std::vector<std::string>{"New", "Old"}));
    EXPECT_TRUE(again.presets().store().isFavourite("Old"));
}

TEST_F(MovePresets, ClashingNamesKeepBothFiles) {
    const fs::path from = dir / "from", to = dir / "to";
    writeFile(from / "Punch.txt", "old punch");
    writeFile(from / "Same.txt", "same");
    writeFile(from / "Plain.txt", "plain");
    writeFile(from / "favourites.list", "Punch\nSame\n");
    writeFile(to / "Punch.txt", "new punch");
    writeFile(to / "Punch 2.txt", "another punch");
    writeFile(to / "Same.txt", "same");
    writeFile(to / "favourites.list", "Kept\n");

    kit::movePresets(from, to);

    EXPECT_EQ(readFile(to / "Punch.txt"), "new punch");
    EXPECT_EQ(readFile(to / "Punch 2.txt"), "another punch");
    EXPECT_EQ(readFile(to / "Punch 3.txt"), "old punch");
    EXPECT_EQ(readFile(to / "Same.txt"), "same");
    EXPECT_FALSE(fs::exists(to / "Same 2.txt")) << "an identical file is not doubled";
    EXPECT_EQ(readFile(to / "Plain.txt"), "plain");
    // The starred old preset is starred under its new name too; both sets are kept.
    EXPECT_EQ(readFile(to / "favourites.list"), "Kept\nPunch\nPunch 3\nSame\n");
    EXPECT_FALSE(fs::exists(from));
}

TEST_F(MovePresets, WhatCannotBeMovedStaysWhereItWas) {
    const fs::path from = dir / "from";
    writeFile(from / "Mine.txt", "mine");
    writeFile(from / "favourites.list", "Mine\n");
    writeFile(dir / "blocked", "a file where the folder would be");
    kit::movePresets(from, dir / "blocked");
    EXPECT_EQ(readFile(from / "Mine.txt"), "mine");
    EXPECT_EQ(readFile(from / "favourites.list"), "Mine\n");

    // Files that are not presets keep the old folder; the presets still move.
    writeFile(from / "notes.md", "mine too");
    kit::movePresets(from, dir / "to");
    EXPECT_EQ(readFile(dir / "to/Mine.txt"), "mine");
    EXPECT_EQ(readFile(from / "notes.md"), "mine too");
    EXPECT_FALSE(fs::exists(from / "Mine.txt"));
}

TEST_F(MovePresets, ADataFolderInsideTheTemporaryFolderKeepsItsPresets) {
    useHomeAndTemporaryFolder();
    setenv("XDG_DATA_HOME", (dir / "T").c_str(), 1);
    writeFile(oldRoot() / "Mine.txt", "mine");
    const auto folder = kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder);
    ASSERT_TRUE(folder);
    EXPECT_EQ(*folder, oldRoot());
    EXPECT_EQ(readFile(oldRoot() / "Mine.txt"), "mine");
}

TEST_F(MovePresets, ExplicitFoldersTakeNothingFromTheTemporaryFolder) {
    useHomeAndTemporaryFolder();
    writeFile(oldRoot() / "Mine.txt", "mine");
    setenv("APPDATA", (dir / "A").c_str(), 1);
    EXPECT_EQ(kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder), dir / "A/Quorvik/com.quorvik.kit-test");
    setenv("KIT_PRESETS", (dir / "P").c_str(), 1);
    EXPECT_EQ(kit::presetFolder(kit::test::kTestDescriptor, kit::test::kTestBrand.presetFolder), dir / "P/com.quorvik.kit-test");
    EXPECT_EQ(readFile(oldRoot() / "Mine.txt"), "mine");
    EXPECT_FALSE(fs::exists(dir / "A"));
    EXPECT_FALSE(fs::exists(dir / "P"));
}

} // namespace
