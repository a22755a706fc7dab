// Snapter's state text as the framework writes it: the fresh setting, a preset with one A/B
// press, and presets as undo steps.
#include <gtest/gtest.h>

#include <string>

#include "kit/state/TextEscape.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterWithoutEditor.h"
#include "tests/kit/support/PresetFolderFixture.h"

namespace {

// The seven parameters come first, then the window's three lines. Speed and Mix are the parameters
// that don't start at 0. Nothing about presets or A/B appears until one of them is used.
const std::string kFreshSnapter =
    "kit-state 1\n"
    "attack=0\n"
    "sustain=0\n"
    "speed=33\n"
    "clip=0\n"
    "mix=100\n"
    "delta=0\n"
    "lookahead=0\n"
    "ui.zoom=1\n"
    "ui.width=880\n"
    "ui.height=600\n";

TEST(SnapterState, FreshSnapterSavesTheElevenLines) {
    ozr::Snapter s(nullptr, ozr::kSnapterWithoutEditor);
    EXPECT_EQ(s.saveState(), kFreshSnapter);
}

TEST(SnapterState, APresetAndOneABPressAddThreeLines) {
    ozr::Snapter s(nullptr, ozr::kSnapterWithoutEditor);
    ASSERT_TRUE(s.loadState("kit-state 1\nattack=40\nsustain=-50\nspeed=25\nclip=1\nmix=100\ndelta=0\nlookahead=0\n"
                            "text.kit.preset=Tight Kick\n"));
    // The press moves to the other slot, which starts out with the same values: the parameter
    // lines below stay at the preset's, and slot A's text is kept under text.kit.other.
    s.history().switchAB();
    const std::string slotA = "kit-state 1\nattack=40\nsustain=-50\nspeed=25\nclip=1\nmix=100\ndelta=0\nlookahead=0\n";
    const std::string expected = "kit-state 1\nattack=40\nsustain=-50\nspeed=25\nclip=1\nmix=100\ndelta=0\nlookahead=0\n"
                                 "ui.zoom=1\nui.width=880\nui.height=600\n"
                                 "kit.ab=1\n"
                                 "text.kit.preset=Tight Kick\n"
                                 "text.kit.other=" + kit::escapeText(slotA) + "\n";
    EXPECT_EQ(s.saveState(), expected);
    // The expected text is itself built with escapeText, so the comparison above could pass even
    // if escaping did nothing. This pins the result: line breaks become a backslash and an n,
    // which keeps the whole slot on one line.
    EXPECT_NE(expected.find("text.kit.other=kit-state 1\\nattack=40\\nsustain=-50\\n"), std::string::npos);
}

// A preset folder of the test's own, so no user preset can shadow a factory one.
class SnapterPresetSteps : public kit::test::PresetFolderFixture {};

TEST_F(SnapterPresetSteps, RimBiteTurnsOnLookaheadAsOneStep) {
    ozr::Snapter s(nullptr, ozr::kSnapterWithoutEditor);
    ASSERT_TRUE(s.applyPreset("Rim Bite"));
    EXPECT_EQ(s.params().getValue(ozr::kLookahead), 1.0);
    EXPECT_EQ(s.params().getValue(ozr::kAttack), 80.0);
    EXPECT_EQ(s.presets().presetName(), "Rim Bite");
    // A single undo has to bring back both Lookahead and Attack. If the preset were recorded as
    // one step per parameter, one of them would still hold its preset value here.
    s.history().undo();
    EXPECT_EQ(s.params().getValue(ozr::kLookahead), 0.0);
    EXPECT_EQ(s.params().getValue(ozr::kAttack), 0.0);
}

TEST_F(SnapterPresetSteps, SnapterPresetThenABSavesTheThreeLines) {
    ozr::Snapter s(nullptr, ozr::kSnapterWithoutEditor);
    ASSERT_TRUE(s.applyPreset("Tight Kick"));
    s.history().switchAB();
    // 14 is the length of "ui.height=600\n", 13 characters and the line break, so the tail starts
    // at the line after it.
    const std::string tail = s.saveState().substr(s.saveState().find("ui.height=600\n") + 14);
    // Written out by hand, without escapeText: each \\n is two characters inside the slot's line,
    // and the last \n is the real line end.
    EXPECT_EQ(tail, "kit.ab=1\ntext.kit.preset=Tight Kick\ntext.kit.other=kit-state 1\\nattack=40\\nsustain=-50\\n"
                    "speed=25\\nclip=1\\nmix=100\\ndelta=0\\nlookahead=0\\n\n");
}

} // namespace
