/*
 * Checks how a product finds, applies, lists and saves presets, and what that leaves in its
 * history. Factory presets are set by each test, and user presets are text files in the fixture's
 * folder. Applying a name looks at the factory presets before the files, loads the text and takes
 * on the name; it makes one undo step only if the setting changed, and undoing that step brings
 * back the earlier name too. Saving writes a text that another product can apply.
 */
#include <gtest/gtest.h>

#include "tests/host/TestHost.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/kit/support/TestProduct.h"

using kit::test::kGain;
using kit::test::kLatency;
using kit::test::TestProduct;

namespace {

class PluginPresets : public kit::test::PresetFolderFixture {
protected:
    // Presets made of a gain and optional extra lines.
    static kit::FactoryPreset preset(const char* name, const char* gain, const std::string& extra = "") {
        // The extra lines must bring their own line ends: preset("B", "1.5", "toggle=1\n") gives
        // the lines kit-state 1, gain=1.5 and toggle=1.
        return {name, "Cat", std::string("kit-state 1\ngain=") + gain + "\n" + extra};
    }
    // The product's user presets are read from and written to this folder, so a test puts its
    // files here.
    std::filesystem::path root() const { return dir / "com.quorvik.kit-test"; }
};

TEST_F(PluginPresets, ApplyingIsOneStepAndOnlyWhenTheSettingChanges) {
    TestProduct p;
    p.factory = {preset("A", "0.5"), preset("Same As A", "0.5"), preset("B", "1.5", "toggle=1\n")};
    EXPECT_TRUE(p.applyPreset("A"));
    EXPECT_EQ(p.presets().presetName(), "A");
    EXPECT_EQ(p.history().live().undoCount(), 1u);
    EXPECT_TRUE(p.applyPreset("A")); // unchanged
    EXPECT_TRUE(p.applyPreset("Same As A")); // only the name changes
    EXPECT_EQ(p.history().live().undoCount(), 1u);
    EXPECT_EQ(p.presets().presetName(), "Same As A");
    EXPECT_TRUE(p.applyPreset("B"));
    EXPECT_EQ(p.history().live().undoCount(), 2u);
    EXPECT_EQ(p.params().getValue(kit::test::kToggle), 1.0);
    p.history().undo();
    EXPECT_EQ(p.params().getValue(kGain), 0.5);
    EXPECT_EQ(p.params().getValue(kit::test::kToggle), 0.0);
    EXPECT_EQ(p.presets().presetName(), "Same As A"); // the name the step was taken under
    // The first step was taken before any preset was applied, so the name goes back to empty along
    // with the gain of 1.0.
    p.history().undo();
    EXPECT_EQ(p.params().getValue(kGain), 1.0);
    EXPECT_TRUE(p.presets().presetName().empty());
}

TEST_F(PluginPresets, FailuresChangeNothing) {
    TestProduct p;
    // The second text has a header that is refused, so its gain=0 must not reach the parameter.
    p.factory = {preset("A", "0.5"), {"Broken", "Cat", "kit-state 2\ngain=0\n"}};
    ASSERT_TRUE(p.applyPreset("A"));
    EXPECT_FALSE(p.applyPreset("Missing"));
    EXPECT_FALSE(p.applyPreset("Broken"));
    EXPECT_FALSE(p.applyPreset("a")); // names are compared exactly
    EXPECT_EQ(p.presets().presetName(), "A");
    EXPECT_EQ(p.params().getValue(kGain), 0.5);
    EXPECT_EQ(p.history().live().undoCount(), 1u);
    EXPECT_EQ(p.history().changeDepth(), 0u);
}

TEST_F(PluginPresets, TheLastFactoryPresetOfANameWinsAndBeatsAUserPreset) {
    TestProduct p;
    p.factory = {preset("Dup", "0.25"), preset("Dup", "0.75")};
    // The same name now stands for gains of 0.25, 0.75 and 2; the checks below show that 0.75 is
    // applied.
    writeFile(root() / "Dup.txt", "kit-state 1\ngain=2\n");
    ASSERT_TRUE(p.applyPreset("Dup"));
    EXPECT_EQ(p.params().getValue(kGain), 0.75);
    // The lookup picks one of them, but the list keeps all three, with the user's after the
    // factory's.
    EXPECT_EQ(p.presets().presetNames(), (std::vector<std::string>{"Dup", "Dup", "Dup"}));
    const auto entries = p.presetEntries();
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[2].category, "User");
}

TEST_F(PluginPresets, PresetEntriesApplyLikeAStateButKeepTheRequestedName) {
    // The second argument makes the editor resizable; without it the ui.width line would be
    // ignored.
    TestProduct p(nullptr, true);
    // The name Other inside the text must lose to the requested Wide, and the escaped line end in
    // doc must arrive as a real one.
    p.factory = {preset("Wide", "1", "ui.zoom=2\nui.width=900\nui.glow=1\nmine=3\ntext.kit.preset=Other\ntext.doc=a\\nb\n")};
    ASSERT_TRUE(p.applyPreset("Wide"));
    EXPECT_EQ(p.presets().presetName(), "Wide");
    EXPECT_EQ(p.editorFrame().editorSettings().zoom, 2.0);
    EXPECT_EQ(p.editorFrame().editorSize().width, 900.0f);
    EXPECT_EQ(p.editorFrame().editorSettings().stage.glow, 1.0f);
    EXPECT_TRUE(p.receivedNumbers.empty()); // loadExtraNumbers is not called for presets
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].value, "a\nb");
}

TEST_F(PluginPresets, SavingCleansTheNameAndWritesThePresetText) {
    TestProduct p;
    p.texts = {{"doc", "x\ny"}};
    p.edits().setParameter(kGain, 0.25);
    // Cleaning drops the colon, the question mark and the spaces and dots at both ends, which
    // leaves "My Preset".
    ASSERT_EQ(p.presets().saveUserPreset(" ..My: Preset?. "), kit::PresetSaveResult::Saved);
    EXPECT_EQ(p.presets().presetName(), "My Preset");
    EXPECT_EQ(readFile(root() / "My Preset.txt"), "kit-state 1\ngain=0.25\nlatency=0\ntoggle=0\ntext.doc=x\\ny\n");
    // Neither the edit without a bracket nor the save itself is a step.
    EXPECT_EQ(p.history().live().undoCount(), 0u);
    // Nothing is left of this name once it is cleaned, so there is no file to write.
    EXPECT_EQ(p.presets().saveUserPreset("... "), kit::PresetSaveResult::NoName);
    EXPECT_NE(p.presets().saveUserPreset("\xc3\xa9"), kit::PresetSaveResult::Saved);
    EXPECT_EQ(p.presets().saveUserPreset("Nul"), kit::PresetSaveResult::Reserved); // a device on Windows
    // A refused save keeps the name of the last one that worked.
    EXPECT_EQ(p.presets().presetName(), "My Preset");

    // The second product has no factory presets, so it can find the name only through the saved
    // file.
    TestProduct q;
    ASSERT_TRUE(q.applyPreset("My Preset"));
    EXPECT_EQ(q.params().getValue(kGain), 0.25);
    ASSERT_EQ(q.texts.size(), 1u);
    EXPECT_EQ(q.texts[0].value, "x\ny");
    EXPECT_EQ(q.presets().presetNames(), std::vector<std::string>{"My Preset"});
}

TEST_F(PluginPresets, FactoryThenUserNamesWithFavourites) {
    writeFile(root() / "zeta.txt", "kit-state 1\n");
    writeFile(root() / "Alpha.txt", "kit-state 1\n");
    // One list marks favourites of both kinds, here the user's Alpha and the factory's F2, and
    // does not itself show up as a preset.
    writeFile(root() / "favourites.list", "Alpha\nF2\n");
    TestProduct p;
    p.factory = {preset("F2", "1"), preset("F1", "1")};
    // Factory presets keep the order they were given in; user presets come sorted, though zeta was
    // written first.
    EXPECT_EQ(p.presets().presetNames(), (std::vector<std::string>{"F2", "F1", "Alpha", "zeta"}));
    const auto e = p.presetEntries();
    ASSERT_EQ(e.size(), 4u);
    EXPECT_TRUE(e[0].favourite);
    EXPECT_FALSE(e[1].favourite);
    EXPECT_TRUE(e[2].favourite);
    EXPECT_EQ(e[3].category, "User");
    EXPECT_FALSE(p.presetListingFailed());
}

TEST_F(PluginPresets, ALatencyPresetWhileActiveAsksForOneRestart) {
    kit::test::TestHost host;
    TestProduct p(host.clapHost());
    p.factory = {preset("Latent", "1", "latency=240\n")};
    // The host's callback goes through the record, which a host initialises first.
    ASSERT_TRUE(p.clapPlugin()->init(p.clapPlugin()));
    ASSERT_TRUE(p.activate(48000));
    clap_process data{};
    data.frames_count = 16;
    ASSERT_TRUE(p.applyPreset("Latent"));
    // Two blocks run before the callback is served, so a request made again for each block would
    // be counted twice.
    p.process(&data);
    p.process(&data);
    host.serveCallbacks(p.clapPlugin());
    EXPECT_EQ(host.restartRequests.load(), 1);
}

TEST_F(PluginPresets, DiceWithEmptyHooksOnlyForgetsTheName) {
    TestProduct p;
    p.factory = {preset("A", "0.5")};
    ASSERT_TRUE(p.applyPreset("A"));
    // The dice hook changes nothing here, so there is no step, yet the name is dropped.
    p.presets().applyDice();
    EXPECT_TRUE(p.presets().presetName().empty());
    EXPECT_EQ(p.history().live().undoCount(), 1u); // only the preset's step
    p.history().undo();
    EXPECT_TRUE(p.presets().presetName().empty()); // the name cannot be undone back
    p.presets().applyMutate();
    p.presets().applyDice();
    // One seed for each call: dice, mutate, dice. The last two are compared.
    ASSERT_EQ(p.seeds.size(), 3u);
    EXPECT_NE(p.seeds[1], p.seeds[2]); // fresh draws
}

TEST_F(PluginPresets, DiceThatChangesTheSettingIsOneStep) {
    TestProduct p;
    p.diceSets = true;
    p.factory = {preset("A", "0.5")};
    ASSERT_TRUE(p.applyPreset("A"));
    const double before = p.params().getValue(kGain);
    do p.presets().applyDice();
    while (p.params().getValue(kGain) == before);
    EXPECT_TRUE(p.presets().presetName().empty());
    // This roll did make a step, so undo can bring the name back, unlike a roll that changed
    // nothing.
    p.history().undo();
    EXPECT_EQ(p.params().getValue(kGain), 0.5);
    EXPECT_EQ(p.presets().presetName(), "A");
}

} // namespace
