// The preset bar through the root with a fake plug-in: its parts at the default width, what
// each press asks of the plug-in, stepping with wrap-around, and the save entry.
#include <gtest/gtest.h>

#include "tests/kit/support/FakeEditorPorts.h"
#include "tests/kit/widgets/chrome/PresetUiFixture.h"

namespace kit::test {
namespace {

using ui::KeyCode;
using ui::Rect;

const ParamSpec kParams[] = {
    {.id = 0, .key = "a", .name = "A", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
};

// The order matters: One is first and Mine last, which is what the wrap-around cases count on.
std::vector<PresetEntry> threePresets() { return {{"One", "Drums", false}, {"Two", "Drums", false}, {"Mine", "User", false}}; }

// Takes the left and right edges rather than a width; the part must fill the row from y 8 to 40.
void expectRect(const Rect& r, float left, float right, const char* what) {
    EXPECT_FLOAT_EQ(r.x, left) << what;
    EXPECT_FLOAT_EQ(r.x + r.width, right) << what;
    EXPECT_FLOAT_EQ(r.y, 8.0f) << what;
    EXPECT_FLOAT_EQ(r.height, 32.0f) << what;
}

class PresetBarTest : public ::testing::Test {
protected:
    // The presets go in before a test builds its PresetUi, which makes no bar when the list is
    // empty.
    PresetBarTest() { context.presets.entries = threePresets(); }
    // Hands over the calls logged so far and empties the log, so a check sees just what happened
    // since the last take.
    std::vector<std::string> take() { return std::exchange(context.log, {}); }

    FakeEditorPorts context{kParams, std::size(kParams)};
};

TEST_F(PresetBarTest, PartsLieFromTheRightEdgeAtTheDefaultWidth) {
    PresetUi ui(context.ports());
    ASSERT_NE(ui.bar, nullptr);
    expectRect(ui.bar->rect(), 232, 752, "bar");
    // The parts are laid from the right edge, with gaps of 8: 752 - 52 = 700 is the left edge of
    // Copy and 700 - 8 = 692 the right edge of A/B. The name field takes what is left between the
    // arrows, here 268 to 428.
    const ui::PresetBarLayout& l = ui.bar->layout();
    expectRect(l.copy, 700, 752, "copy");
    expectRect(l.ab, 652, 692, "a/b");
    expectRect(l.redo, 592, 644, "redo");
    expectRect(l.undo, 532, 584, "undo");
    expectRect(l.save, 472, 524, "save");
    expectRect(l.next, 436, 464, "next");
    expectRect(l.name, 268, 428, "name");
    expectRect(l.previous, 232, 260, "previous");
    EXPECT_FALSE(l.hasDice);
    // Without Dice nothing answers where they would be.
    ui.click({740, 20});
    // The point lies inside Copy here; with Dice offered, Mutate would cover it.
    EXPECT_EQ(take(), (std::vector<std::string>{"copy"}));
}

TEST_F(PresetBarTest, DiceAndMutateTakeTheirRoomOnlyWhenOffered) {
    context.presets.dice = true;
    PresetUi ui(context.ports());
    // Mutate, Dice and their gaps take 64 + 8 + 52 + 8 = 132, so the parts right of the name move
    // left by 132, as Copy does from 700 to 568. The name keeps its left edge and shrinks from 160
    // to 28.
    const ui::PresetBarLayout& l = ui.bar->layout();
    expectRect(l.mutate, 688, 752, "mutate");
    expectRect(l.dice, 628, 680, "dice");
    expectRect(l.copy, 568, 620, "copy");
    expectRect(l.save, 340, 392, "save");
    expectRect(l.next, 304, 332, "next");
    expectRect(l.name, 268, 296, "name");
    EXPECT_NE(ui.bar->help().body.find(" Dice makes a new setting, Mutate changes the one playing a little."),
              std::string::npos);
}

TEST_F(PresetBarTest, EachButtonMakesItsOneCallAndEdgesBelongLeftAndTop) {
    context.presets.dice = true;
    PresetUi ui(context.ports());
    struct Case {
        float x;
        const char* call;
    };
    // Apart from 751.9, just inside the bar's right edge, each x is the left edge of a button, and
    // the y of 8 used below is the top edge.
    const Case cases[] = {
        {688, "mutate"}, {751.9f, "mutate"}, {628, "dice"}, {568, "copy"}, {520, "switch"}, {460, "redo"}, {400, "undo"},
    };
    for (const Case& c : cases) {
        ui.click({c.x, 8});
        EXPECT_EQ(take(), (std::vector<std::string>{c.call})) << c.x;
    }
    // The gaps between buttons and the right edge answer nothing.
    for (float x : {684.0f, 624.0f, 560.0f, 752.0f}) {
        // 560 is the right edge of A/B itself (692 - 132), so a button ends just before its right
        // edge.
        ui.click({x, 20});
        EXPECT_TRUE(take().empty()) << x;
    }
    // The bottom edge is 8 + 32 = 40: 39.9 still hits Undo, 40 misses.
    ui.click({400, 39.9f});
    EXPECT_EQ(take(), (std::vector<std::string>{"undo"}));
    ui.click({400, 40});
    EXPECT_TRUE(take().empty());
}

TEST_F(PresetBarTest, ArrowsStepWithWrapAround) {
    PresetUi ui(context.ports());
    const auto next = PresetUi::centre(ui.bar->layout().next);
    const auto previous = PresetUi::centre(ui.bar->layout().previous);
    struct Case {
        const char* current;
        bool forward;
        const char* loaded;
    };
    const Case cases[] = {
        {"", true, "One"},         {"", false, "Mine"},        // no current preset
        {"Gone", true, "One"},     {"Gone", false, "Mine"},    // a preset deleted meanwhile
        {"One", true, "Two"},      {"Mine", true, "One"},      // the last wraps to the first
        {"One", false, "Mine"},    {"Two", false, "One"},
    };
    for (const Case& c : cases) {
        // The current preset is changed under a living bar, so the step has to start from what the
        // plug-in reports at the click.
        context.presets.preset = c.current;
        ui.click(c.forward ? next : previous);
        EXPECT_EQ(take(), (std::vector<std::string>{std::string("preset ") + c.loaded}))
            << c.current << (c.forward ? " >" : " <");
    }
    // The bar was built with presets and stays when they go; with nothing to step to, the arrow
    // asks for nothing.
    context.presets.entries.clear();
    ui.click(next);
    EXPECT_TRUE(take().empty());
}

TEST_F(PresetBarTest, SaveTypesInTheNameFieldAndSavesOnCommit) {
    context.presets.preset = "One";
    PresetUi ui(context.ports());
    const auto save = PresetUi::centre(ui.bar->layout().save);
    ui.click(save);
    ASSERT_EQ(ui.root.editing(), ui.bar);
    EXPECT_EQ(ui.root.editBuffer(), "One");
    // The field starts with the current name, the typing replaces it, and the comma is saved as a
    // point.
    ui.type("1,5");
    ui.frame();
    ui.key(KeyCode::Enter);
    EXPECT_EQ(take(), (std::vector<std::string>{"save 1.5"}));
    EXPECT_EQ(ui.root.editing(), nullptr);

    // Sixteen characters at most; a press outside the name field commits.
    ui.click(save);
    ui.type("abcdefghijklmnopq");
    EXPECT_EQ(ui.root.editBuffer(), "abcdefghijklmnop");
    // The commit uses up the press: the log holds the save and no undo.
    ui.click(PresetUi::centre(ui.bar->layout().undo));
    EXPECT_EQ(take(), (std::vector<std::string>{"save abcdefghijklmnop"}));

    // Escape drops the entry; a click in the name field keeps it and leaves the browser shut.
    ui.click(save);
    ui.type("x");
    ui.click(PresetUi::centre(ui.bar->layout().name));
    EXPECT_EQ(ui.root.editing(), ui.bar);
    EXPECT_FALSE(ui.state.browserOpen);
    ui.key(KeyCode::Escape);
    EXPECT_EQ(ui.root.editing(), nullptr);
    EXPECT_TRUE(take().empty());
}

TEST_F(PresetBarTest, AFailedSaveSaysSoUntilTheNextPressOrPreset) {
    context.presets.preset = "One";
    PresetUi ui(context.ports());
    const auto save = PresetUi::centre(ui.bar->layout().save);
    struct Case {
        PresetSaveResult result;
        const char* notice;
    };
    const Case cases[] = {
        {PresetSaveResult::NotWritten, "Not saved: read-only"},
        {PresetSaveResult::NoName, "Not saved: no name"},
        {PresetSaveResult::Reserved, "Not saved: reserved name"},
        {PresetSaveResult::Saved, ""},
    };
    for (const Case& c : cases) {
        context.presets.saveResult = c.result;
        ui.click(save);
        ui.type("Keep");
        ui.key(KeyCode::Enter);
        // Saved expects no notice even before the press on Redo; the three failures show theirs
        // until then.
        EXPECT_EQ(ui.bar->notice(), c.notice);
        ui.frame();
        context.presets.preset = "One";
        ui.click(PresetUi::centre(ui.bar->layout().redo));
        EXPECT_EQ(ui.bar->notice(), "");
    }
    context.presets.saveResult = PresetSaveResult::NotWritten;
    ui.click(save);
    ui.key(KeyCode::Enter);
    EXPECT_EQ(ui.bar->notice(), "Not saved: read-only");
    context.presets.preset = "Two"; // loaded from the browser, say
    // No press or frame comes between, so the notice is checked against the current preset when it
    // is asked for.
    EXPECT_EQ(ui.bar->notice(), "");
}

TEST_F(PresetBarTest, TheNameFieldOpensAndClosesTheBrowser) {
    PresetUi ui(context.ports());
    const auto name = PresetUi::centre(ui.bar->layout().name);
    ui.click(name);
    EXPECT_TRUE(ui.state.browserOpen);
    ui.frame();
    ui.click(name); // the open browser lies below the bar, not over it
    EXPECT_FALSE(ui.state.browserOpen);
    EXPECT_TRUE(take().empty());
}

TEST_F(PresetBarTest, HelpEndsAfterCopyWithoutDice) {
    PresetUi ui(context.ports());
    const ui::HelpText h = ui.bar->help();
    EXPECT_TRUE(h.present);
    EXPECT_EQ(h.title, "Presets");
    // The sentence on Dice and Mutate is part of the text when they are offered, so this ending
    // shows that it is left out.
    EXPECT_TRUE(h.body.ends_with("Copy puts the one playing into the other.")) << h.body;
}

TEST_F(PresetBarTest, AProductWithoutFactoryPresetsGetsNeitherWidget) {
    // Takes away the fixture's three presets before the widgets are made, since the choice falls
    // when they are built.
    context.presets.entries.clear();
    PresetUi ui(context.ports());
    EXPECT_EQ(ui.bar, nullptr);
    EXPECT_EQ(ui.browser, nullptr);
    EXPECT_TRUE(ui.root.widgets().empty());
}

} // namespace
} // namespace kit::test
