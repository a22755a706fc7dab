// The knob through the root and the fake parameter port: drags, the wheel, double-clicks and
// typed values, each one gesture and one undo step; its geometry and value box.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/ui/Draw.h"
#include "kit/widgets/controls/Knob.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/FakeParameterPort.h"
#include "tests/kit/support/HeadlessCanvas.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test {
namespace {

using ui::Point;
using ui::Rect;

// Presses, drags, scrolls and types on a knob through the root, then reads the value, the undo
// count and the gesture log from a fake port. Pointer gestures go through a helper that wraps
// press, moves and release in one change bracket, while wheel notches and typed values are also
// sent without one and must make their own step. Later tests draw on a headless canvas, because
// the value box gets its measured width only from a frame, and they recognise arcs, ring,
// selection and caret by colour and by stroke or fill. The last test repeats the main gestures on
// a real product's history.
enum : std::uint32_t { kLevel = 0, kAmount = 1, kDepth = 2, kPick = 3 };

const std::string_view kPickLabels[] = {"A", "B"};

// Entries stand in the order of their ids, since the tests also index this array by id, as in
// kParams[kAmount].
const ParamSpec kParams[] = {
    {.id = kLevel, .key = "level", .name = "Level", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0.25,
     .help = "How loud."},
    {.id = kAmount, .key = "amount", .name = "Amount", .kind = ParamKind::Percent, .min = -100, .max = 100,
     .defaultValue = 0},
    {.id = kDepth, .key = "depth", .name = "Depth", .kind = ParamKind::Decibels, .min = -24, .max = 24,
     .defaultValue = 0},
    {.id = kPick, .key = "pick", .name = "Pick", .kind = ParamKind::Choice, .min = 0, .max = 1, .defaultValue = 0,
     .labels = kPickLabels, .labelCount = 2},
};

// The fixed points in the tests follow from this rectangle: the arc's centre is at (160, 124) and
// the undrawn value box spans x 142 to 178 and y 152 to 172.
constexpr Rect kKnobRect{100, 100, 120, ui::Knob::kHeight};

class KnobTest : public ::testing::Test {
protected:
    KnobTest() { root.reset({400, 300}); }

    // The knob is made by the root, so the returned pointer must not be used after root.reset.
    ui::Knob* add(std::uint32_t id, Rect r = kKnobRect) { return root.make<ui::Knob>(parameters, id, r); }
    double value(std::uint32_t id) const { return parameters.params().getValue(id); }
    // A press, moves and a release as the editor window delivers them: inside one bracket.
    void gesture(Point from, std::initializer_list<Point> moves, bool fine = false, bool isDouble = false) {
        // The fine flag goes with the press and with every move, the double-click flag with the
        // press alone.
        parameters.beginChange();
        root.pointerPress(from, fine, isDouble);
        for (Point p : moves) root.pointerMove(p, fine);
        root.pointerRelease();
        parameters.endAllChanges();
    }
    static Point onArc() { return {kKnobRect.x + 60, kKnobRect.y + 10}; }
    static Point onBox() { return {kKnobRect.x + 60, kKnobRect.y + 60}; }

    FakeParameterPort parameters{kParams, std::size(kParams)};
    ui::WidgetRoot root;
};

// The centre lies 24 below the top of the rectangle and the box 52 below it. The undrawn box is 36
// wide and centred, so its left edge is 160 - 18 = 142.
TEST_F(KnobTest, GeometryAndStartingValueBox) {
    ui::Knob* k = add(kLevel);
    EXPECT_FLOAT_EQ(k->centre().x, 160.0f);
    EXPECT_FLOAT_EQ(k->centre().y, 124.0f);
    const Rect box = k->valueBox();
    EXPECT_FLOAT_EQ(box.x, 142.0f);
    EXPECT_FLOAT_EQ(box.y, 152.0f);
    EXPECT_FLOAT_EQ(box.width, 36.0f);
    EXPECT_FLOAT_EQ(box.height, 20.0f);
    // Before the first draw a knob narrower than 36 has a box of its own width.
    EXPECT_FLOAT_EQ(add(kLevel, {0, 0, 30, ui::Knob::kHeight})->valueBoxWidth(), 30.0f);
}

TEST_F(KnobTest, DragTravelSweepsTheRangeCoarseAndFine) {
    struct Case {
        float travel;
        bool fine;
        double expected;
    };
    // Upward travel of 220 units sweeps the whole range, so 110 gives 0.5; a fine drag needs 1400,
    // so 700 gives 0.5 as well. Travel of 440 or -50 stops at the ends. The sideways move from 160
    // to 170 adds nothing.
    const Case cases[] = {{110, false, 0.5}, {700, true, 0.5}, {220, false, 1.0}, {440, false, 1.0}, {-50, false, 0.0}};
    for (const Case& c : cases) {
        parameters.setParameter(kLevel, 0.0);
        add(kLevel);
        // In several moves, as a real drag arrives.
        gesture(onArc(), {{160, 110 - c.travel / 2}, {170, 110 - c.travel}}, c.fine);
        EXPECT_NEAR(value(kLevel), c.expected, 1e-6) << c.travel << (c.fine ? " fine" : "");
        // Empties the root, so the next case's knob is the only one under the pointer.
        root.reset({400, 300});
    }
}

TEST_F(KnobTest, DraggingBackFromBeyondTheTopFallsAtOnce) {
    add(kLevel);
    parameters.setParameter(kLevel, 0.9);
    parameters.beginChange();
    root.pointerPress({160, 150}, false, false);
    root.pointerMove({160, 0}, false); // far beyond the top
    EXPECT_DOUBLE_EQ(value(kLevel), 1.0);
    root.pointerMove({160, 22}, false);
    EXPECT_NEAR(value(kLevel), 0.9, 1e-6);
    // Dragging outside the root still reaches the knob.
    root.pointerMove({-500, 44}, false);
    // Another 22 units down take off a further 0.1; x at -500 plays no part, as the pressed knob
    // keeps the pointer until the release.
    EXPECT_NEAR(value(kLevel), 0.8, 1e-6);
    root.pointerRelease();
    parameters.endAllChanges();
    EXPECT_EQ(parameters.undoSteps, 1);
}

TEST_F(KnobTest, OneDragIsOneGestureAndOneStepAndBackToTheStartIsNone) {
    add(kLevel);
    gesture(onArc(), {{160, 100}, {160, 90}, {160, 80}});
    EXPECT_EQ(parameters.undoSteps, 1);
    // At least a begin, one value and an end.
    ASSERT_GE(parameters.log.size(), 3u);
    EXPECT_EQ(parameters.log.front(), "begin 0");
    EXPECT_EQ(parameters.log.back(), "end 0");
    EXPECT_EQ(std::count(parameters.log.begin(), parameters.log.end(), "begin 0"), 1);
    // Up 30 units and back again: the bracket closes on the value it opened with, so the count
    // stays at 1.
    gesture(onArc(), {{160, 80}, {160, 110}});
    EXPECT_EQ(parameters.undoSteps, 1);
}

TEST_F(KnobTest, WheelNotchesAreGesturesOfTheirOwn) {
    add(kAmount);
    // No bracket is opened here, so each notch must make its own step. A notch is 0.02 of the
    // range: 0 in -100 to 100 is 0.5 normalised, and three notches give 0.56.
    for (int i = 0; i < 3; ++i) root.wheel(onArc(), 1.0f, false);
    EXPECT_NEAR(toNormalised(kParams[kAmount], value(kAmount)), 0.56, 1e-9);
    EXPECT_EQ(parameters.undoSteps, 3);
    EXPECT_EQ(std::count(parameters.log.begin(), parameters.log.end(), "begin 1"), 3);
    EXPECT_EQ(std::count(parameters.log.begin(), parameters.log.end(), "end 1"), 3);
    // A fine notch is a fifth of a plain one, 0.004, so 0.56 falls to 0.556.
    root.wheel(onArc(), -1.0f, true);
    EXPECT_NEAR(toNormalised(kParams[kAmount], value(kAmount)), 0.556, 1e-9);
    // At the end of the range a notch changes nothing and makes no step.
    parameters.setParameter(kAmount, 100);
    const int steps = parameters.undoSteps;
    root.wheel(onArc(), 1.0f, false);
    EXPECT_EQ(value(kAmount), 100);
    EXPECT_EQ(parameters.undoSteps, steps);
}

TEST_F(KnobTest, DoubleClickOnTheArcResetsAsOneGesture) {
    add(kLevel);
    parameters.setParameter(kLevel, 0.8);
    // Cleared after the setup, so the log compared below holds the two gestures alone.
    parameters.log.clear();
    gesture(onArc(), {});
    // The reset happens on the press: begin, the default 0.25 and end are logged together. The
    // plain click before it logged a begin and an end without a value, and so made no step.
    gesture(onArc(), {}, false, true);
    EXPECT_DOUBLE_EQ(value(kLevel), 0.25);
    EXPECT_EQ(parameters.undoSteps, 1);
    // The release after the double-click has no gesture left to end.
    EXPECT_EQ(parameters.log, (std::vector<std::string>{"begin 0", "end 0", "begin 0", "value 0 0.25", "end 0"}));
    EXPECT_EQ(root.editing(), nullptr);
}

TEST_F(KnobTest, DoubleClickOnTheValueBoxOpensTheEditWithAllSelected) {
    ui::Knob* k = add(kAmount);
    parameters.setParameter(kAmount, -30);
    gesture(onBox(), {}, false, true);
    ASSERT_EQ(root.editing(), k);
    EXPECT_EQ(root.editBuffer(), "-30 %");
    EXPECT_TRUE(k->editSelected());
    // Opening the edit does not touch the parameter; the value changes only when the edit is
    // committed.
    EXPECT_DOUBLE_EQ(value(kAmount), -30);
    // With everything selected, the first typed character replaces the whole text.
    root.textInput("4");
    EXPECT_FALSE(k->editSelected());
    EXPECT_EQ(root.editBuffer(), "4");
}

TEST_F(KnobTest, TypedValuesApplyAsOneStepAndEscapeLeavesTheValue) {
    struct Case {
        const char* typed;
        ui::KeyCode close;
        double expected;
        int steps;
    };
    // Enter and Tab commit, Escape discards. Text that does not parse closes the edit too, but
    // leaves the value at -30 and makes no step.
    const Case cases[] = {
        {"-150", ui::KeyCode::Enter, -100, 1}, // clamped
        {"12,5", ui::KeyCode::Tab, 12.5, 1},   // comma as point
        {"40", ui::KeyCode::Escape, -30, 0},
        {"loud", ui::KeyCode::Enter, -30, 0}, // does not parse
    };
    for (const Case& c : cases) {
        // A new port for each case starts its undo count at 0, so steps can be compared as a
        // total.
        FakeParameterPort fresh{kParams, std::size(kParams)};
        ui::WidgetRoot r;
        r.reset({400, 300});
        r.make<ui::Knob>(fresh, kAmount, kKnobRect);
        fresh.setParameter(kAmount, -30);
        r.pointerPress(onBox(), false, true);
        r.textInput(c.typed);
        r.key(c.close);
        EXPECT_EQ(r.editing(), nullptr);
        EXPECT_DOUBLE_EQ(fresh.params().getValue(kAmount), c.expected) << c.typed;
        EXPECT_EQ(fresh.undoSteps, c.steps) << c.typed;
    }
}

TEST_F(KnobTest, ClickElsewhereCommitsInsideTheClicksBracket) {
    add(kAmount);
    gesture(onBox(), {}, false, true);
    root.textInput("25");
    // The point (10, 10) is outside the knob. The press there commits 25 while the click's bracket
    // is open, so commit and click share one undo step.
    gesture({10, 10}, {});
    EXPECT_EQ(root.editing(), nullptr);
    EXPECT_DOUBLE_EQ(value(kAmount), 25);
    EXPECT_EQ(parameters.undoSteps, 1);
}

TEST_F(KnobTest, HelpAndBindingNameTheParameter) {
    ui::Knob* k = add(kLevel);
    EXPECT_EQ(k->help().title, "Level");
    EXPECT_EQ(k->help().body, "How loud.");
    EXPECT_TRUE(k->help().present);
    const ui::ParamBinding b = root.parameterAt(onArc());
    EXPECT_TRUE(b.valid);
    EXPECT_EQ(b.id, kLevel);
}

// ---- drawn on a canvas without OpenGL ----

class KnobDrawTest : public KnobTest {
protected:
    // Uses the style of the value text itself, so the expected box width follows the font in use.
    float valueWidth(const std::string& text) const {
        const ui::TextStyle& s = ui::kValueStyle;
        return ui::textWidth(canvas.vg(), text, s.font, s.size, s.letterSpacing);
    }
    HeadlessCanvas canvas;
};

TEST_F(KnobDrawTest, ValueBoxFitsTheWidestTextAndKeepsItsWidth) {
    ASSERT_NE(canvas.vg(), nullptr);
    ui::Knob* amount = add(kAmount);
    ui::Knob* narrow = add(kAmount, {0, 0, 40, ui::Knob::kHeight});
    ui::Knob* pick = add(kPick, {0, 100, 90, ui::Knob::kHeight});
    canvas.frame(root);
    // The lower end, "-100 %", is the widest text of this range; 16 units of padding are added to
    // it.
    const float widest = valueWidth("-100 %") + 16.0f;
    // Guards the test: a text that fitted the minimum of 36 would not show that the box grows.
    ASSERT_GT(widest, 36.0f);
    EXPECT_FLOAT_EQ(amount->valueBoxWidth(), widest);
    // valueBox rounds the width to whole units, while valueBoxWidth keeps the measured fraction.
    EXPECT_FLOAT_EQ(amount->valueBox().width, std::round(widest));
    // The box never gets wider than the knob's rectangle, here 40; the one-letter labels of the
    // next knob stay at the minimum of 36.
    EXPECT_FLOAT_EQ(narrow->valueBoxWidth(), 40.0f);
    EXPECT_FLOAT_EQ(pick->valueBoxWidth(), 36.0f);
    parameters.setParameter(kAmount, 7);
    canvas.frame(root);
    // The text for 7 is shorter, but the box is sized for the range and not for the current value,
    // so it does not jump during a drag.
    EXPECT_FLOAT_EQ(amount->valueBoxWidth(), widest);
    // The edit area follows the measured box.
    const Rect box = amount->valueBox();
    // The area includes its left and top edges and excludes the right one.
    EXPECT_TRUE(amount->editAreaContains({box.x, box.y}));
    EXPECT_FALSE(amount->editAreaContains({box.x + box.width, box.y}));
    EXPECT_FALSE(amount->editAreaContains({box.x - 0.01f, box.y + 5}));
}

// In a range from -24 to 24, zero sits at the top of the arc. At 0 there is nothing to draw, 12
// fills only the right side and -12 only the left, so one edge of the bounds stays at the centre's
// x.
TEST_F(KnobDrawTest, SymmetricRangeDrawsItsArcFromTheTop) {
    ASSERT_NE(canvas.vg(), nullptr);
    ui::Knob* k = add(kDepth);
    const std::uint32_t accent = kLavender.accent;
    const float cx = k->centre().x;
    canvas.frame(root);
    EXPECT_TRUE(canvas.matching(accent, true).empty()) << "no value arc at 0";
    // From 0 at the top clockwise to the right; a cut from the top to the left.
    parameters.setParameter(kDepth, 12);
    canvas.frame(root);
    auto arcs = canvas.matching(accent, true);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].bounds.x, cx, 1.0f); // the stroke's fringe reaches a little past
    EXPECT_LT(arcs[0].bounds.y, k->centre().y - 22.0f);
    parameters.setParameter(kDepth, -12);
    canvas.frame(root);
    arcs = canvas.matching(accent, true);
    ASSERT_EQ(arcs.size(), 1u);
    EXPECT_NEAR(arcs[0].bounds.x + arcs[0].bounds.width, cx, 1.0f);
    // A one-sided range starts at the lower left.
    ui::Knob* level = add(kLevel, {0, 0, 120, ui::Knob::kHeight});
    parameters.setParameter(kLevel, 0.5);
    canvas.frame(root);
    arcs = canvas.matching(accent, true);
    // The first arc is still the depth knob at -12; the second belongs to the level knob, which
    // was added later.
    ASSERT_EQ(arcs.size(), 2u);
    EXPECT_LT(arcs[1].bounds.x, level->centre().x - 15.0f);
    EXPECT_GT(arcs[1].bounds.y + arcs[1].bounds.height, level->centre().y + 15.0f);
}

TEST_F(KnobDrawTest, HoveringLightsTheArcAndEditingShowsTheBuffer) {
    ASSERT_NE(canvas.vg(), nullptr);
    ui::Knob* k = add(kLevel);
    parameters.setParameter(kLevel, 0.5);
    const Rect all{0, 0, 400, 300};
    root.pointerMove(onArc(), false);
    canvas.frame(root);
    // Hovering swaps the arc's colour and adds no second arc, hence one stroke in the hover colour
    // and none in the plain one.
    EXPECT_EQ(canvas.countIn(all, kLavender.accentHover, true), 1);
    EXPECT_EQ(canvas.countIn(all, kLavender.accent, true), 0);
    root.pointerPress(onBox(), false, true);
    canvas.frame(root);
    // Focus ring, the selection behind the whole text and the caret; strokes have a fringe.
    const Rect b = k->valueBox();
    // Kept close to the box, so the value arc above is not counted with the focus ring.
    const Rect around{b.x - 1, b.y - 1, b.width + 2, b.height + 2};
    EXPECT_EQ(canvas.countIn(around, kLavender.accent, true), 1);
    EXPECT_EQ(canvas.countIn(around, kLavender.accentDim, false), 1);
    EXPECT_EQ(canvas.countIn(around, kLavender.accent, false), 1);
    // Deletes the selected text as a whole, so the next frame has no selection to fill.
    root.key(ui::KeyCode::Backspace);
    canvas.frame(root);
    EXPECT_EQ(canvas.countIn(around, kLavender.accentDim, false), 0);
}

// ---- through a real plug-in ----

TEST(KnobOnPlugin, OneDragIsExactlyOneHistoryStep) {
    // Declared before the root, so the plug-in behind the ports outlives the knob that uses them.
    TestProduct plugin;
    ui::WidgetRoot root;
    root.reset({400, 300});
    const EditorPorts ports = plugin.editorPorts();
    root.make<ui::Knob>(ports.parameters, kGain, kKnobRect);
    HistoryPort& c = ports.history;
    c.beginChange();
    root.pointerPress({160, 120}, false, false);
    // Fifteen moves, from y 118 to 62, must still merge into one history step.
    for (int y = 118; y > 60; y -= 4) root.pointerMove({160, static_cast<float>(y)}, false);
    root.pointerRelease();
    c.endAllChanges();
    EXPECT_GT(plugin.params().getValue(kGain), 1.0);
    EXPECT_EQ(plugin.history().live().undoCount(), 1u);
    EXPECT_EQ(plugin.history().changeDepth(), 0u);
    // A wheel notch and a typed value: one step each.
    root.wheel({160, 120}, 1.0f, false);
    root.pointerPress({160, 160}, false, true);
    root.textInput("0.5");
    root.key(ui::KeyCode::Enter);
    EXPECT_DOUBLE_EQ(plugin.params().getValue(kGain), 0.5);
    // One step each for the drag, the notch and the typed value.
    EXPECT_EQ(plugin.history().live().undoCount(), 3u);
    // Takes back the typed 0.5 alone, so the gain returns to what drag and notch had left, above
    // 1.
    plugin.history().undo();
    EXPECT_GT(plugin.params().getValue(kGain), 1.0);
}

} // namespace
} // namespace kit::test
