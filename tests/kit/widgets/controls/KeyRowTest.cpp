// Toggles and Toggle through the root and the fake parameter port: flips, the gaps between keys,
// help and binding by the key under the pointer, and the three layouts of a key row.
#include <gtest/gtest.h>

#include <algorithm>

#include "kit/ui/Draw.h"
#include "kit/widgets/controls/Toggle.h"
#include "kit/widgets/controls/Toggles.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/FakeParameterPort.h"
#include "tests/kit/support/HeadlessCanvas.h"

namespace kit::test {
namespace {

using ui::Point;
using ui::Rect;

// Drives toggles on a bare 400 by 300 root and checks what a click leaves in the fake port: the
// value, the undo count and the log of gesture marks. The click runs inside a change bracket
// opened and closed on that port, so its flip counts as one undo step. The first tests draw
// nothing, and a row then splits its width into equal shares; the later ones draw a frame, after
// which key widths follow the measured captions. A test of the drawn layout must therefore call
// frame before it reads keyRects.
const ParamSpec kParams[] = {
    {.id = 0, .key = "alpha", .name = "Alpha", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0,
     .help = "First."},
    {.id = 1, .key = "beta", .name = "Beta", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0,
     .help = "Second."},
    {.id = 2, .key = "gamma", .name = "Gamma", .kind = ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0,
     .help = "Third."},
};

// Every test gets a fresh root and port, so the undo count and the log start empty and the
// parameters sit at their default of 0.
class KeyRowTest : public ::testing::Test {
protected:
    KeyRowTest() { root.reset({400, 300}); }
    void click(Point p) {
        parameters.beginChange();
        root.pointerPress(p, false, false);
        root.pointerRelease();
        parameters.endAllChanges();
    }
    double value(std::uint32_t id) const { return parameters.params().getValue(id); }

    // Declared before the root, so it is destroyed after it and the port outlives the root.
    FakeParameterPort parameters{kParams, std::size(kParams)};
    ui::WidgetRoot root;
};

// On means above one half: 0.6 flips to 0, while 0.4 and exactly 0.5 still count as off and flip
// to 1. A flip lands on an end of the range, not on a mirrored value.
TEST_F(KeyRowTest, AClickFlipsAtTheHalfwayMarkAsOneStep) {
    root.make<ui::Toggle>(parameters, 0, Rect{10, 10, 100, 32});
    struct Case {
        double before, after;
    };
    for (const Case& c : {Case{0.6, 0.0}, Case{0.4, 1.0}, Case{0.5, 1.0}, Case{1.0, 0.0}}) {
        parameters.setParameter(0, c.before);
        // Read after the starting value is written, so only the click can account for the extra
        // step.
        const int steps = parameters.undoSteps;
        click({50, 20});
        EXPECT_EQ(value(0), c.after) << c.before;
        EXPECT_EQ(parameters.undoSteps, steps + 1);
    }
    // Four cases give four begins and four ends: one closed gesture per click.
    EXPECT_EQ(std::count(parameters.log.begin(), parameters.log.end(), "begin 0"), 4);
    EXPECT_EQ(std::count(parameters.log.begin(), parameters.log.end(), "end 0"), 4);
}

// From the default 0 the first click gives 1 and the second gives 0 again. The double-click flag
// does not swallow the second press, and its own bracket makes it a second undo step.
TEST_F(KeyRowTest, AQuickSecondClickFlipsBackAsItsOwnStep) {
    root.make<ui::Toggle>(parameters, 0, Rect{10, 10, 100, 32});
    click({50, 20});
    parameters.beginChange();
    root.pointerPress({51, 21}, false, true); // the window saw a double click
    root.pointerRelease();
    parameters.endAllChanges();
    EXPECT_EQ(value(0), 0.0);
    EXPECT_EQ(parameters.undoSteps, 2);
}

TEST_F(KeyRowTest, GapsBetweenKeysDoNothing) {
    // Two keys of 100 with the 8-unit gap between them at 100 to 108.
    root.make<ui::Toggles>(parameters, Rect{0, 0, 208, 32}, std::vector<std::uint32_t>{0, 1});
    struct Case {
        float x;
        double alpha, beta;
    };
    // Values carry over from case to case: 0 turns Alpha on and 99.9 turns it off, 108 turns Beta
    // on and 207.9 turns it off. A key owns its left edge but not its right one, so 100 already
    // belongs to the gap.
    const Case cases[] = {{0, 1, 0}, {99.9f, 0, 0}, {100, 0, 0}, {104, 0, 0}, {105, 0, 0}, {107.9f, 0, 0},
                          {108, 0, 1}, {207.9f, 0, 0}};
    for (const Case& c : cases) {
        click({c.x, 16});
        EXPECT_EQ(value(0), c.alpha) << c.x;
        EXPECT_EQ(value(1), c.beta) << c.x;
    }
    // Eight clicks, but only the four that hit a key make a step.
    EXPECT_EQ(parameters.undoSteps, 4);
}

// Unlike clicks, help and binding have no dead zone: the gap from 100 to 108 is split at its
// middle, so 104 still names the left key and 105 the right one.
TEST_F(KeyRowTest, HelpAndBindingFollowTheKeyUnderThePointer) {
    auto* row = root.make<ui::Toggles>(parameters, Rect{0, 0, 208, 32}, std::vector<std::uint32_t>{0, 2});
    struct Case {
        float x;
        const char* title;
        const char* body;
        std::uint32_t id;
    };
    for (const Case& c : {Case{10, "Alpha", "First.", 0}, Case{104, "Alpha", "First.", 0},
                          Case{105, "Gamma", "Third.", 2}, Case{200, "Gamma", "Third.", 2}}) {
        // help() answers for the last pointer position, so the move must come first; parameterAt
        // takes its own point.
        root.pointerMove({c.x, 16}, false);
        EXPECT_EQ(row->help().title, c.title) << c.x;
        EXPECT_EQ(row->help().body, c.body) << c.x;
        EXPECT_TRUE(row->help().present);
        const ui::ParamBinding b = root.parameterAt({c.x, 16});
        EXPECT_TRUE(b.valid);
        EXPECT_EQ(b.id, c.id) << c.x;
    }
    EXPECT_EQ(row->keys()[1].caption, "Gamma");
}

// ---- drawn on a canvas without OpenGL ----

class KeyRowDrawTest : public KeyRowTest {
protected:
    // Measured with the canvas's own fonts, so the expected widths hold no fixed font numbers.
    float caption(const char* text) const { return ui::captionWidth(canvas.vg(), text); }
    HeadlessCanvas canvas;
};

TEST_F(KeyRowDrawTest, ASingleToggleThatFitsFillsItsRow) {
    ASSERT_NE(canvas.vg(), nullptr);
    auto* t = root.make<ui::Toggle>(parameters, 2, Rect{10, 20, 116, 32});
    canvas.frame(root);
    EXPECT_FALSE(t->compact());
    const std::vector<Rect> keys = t->keyRects();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_FLOAT_EQ(keys[0].x, 10);
    EXPECT_FLOAT_EQ(keys[0].width, 116);
    // Unlit, the dot is the dim accent; on, it lights.
    EXPECT_EQ(canvas.countIn({10, 20, 40, 32}, kLavender.accentDim, false), 1);
    parameters.setParameter(2, 1);
    canvas.frame(root);
    EXPECT_EQ(canvas.countIn({10, 20, 40, 32}, kLavender.accentDim, false), 0);
    EXPECT_EQ(canvas.countIn({10, 20, 40, 32}, kLavender.accent, false), 1);
}

TEST_F(KeyRowDrawTest, NarrowRowsStackTheDotAboveTheCaptionThenShareTheWidthEqually) {
    ASSERT_NE(canvas.vg(), nullptr);
    const float ta = caption("Alpha");
    const float tb = caption("Beta");
    const float tg = caption("Gamma");
    // Beyond its caption a key needs 30 units in the wide layout and 16 when stacked, so three
    // keys add 90 or 48. The two gaps of 8 are the 16 added to the row widths below.
    const float wide = ta + tb + tg + 90;
    const float stacked = ta + tb + tg + 48;
    const std::vector<std::uint32_t> ids{0, 1, 2};
    // Room to spare in the wide layout: each key gets a third of it.
    auto* roomy = root.make<ui::Toggles>(parameters, Rect{0, 0, wide + 16 + 30, 32}, ids);
    // One unit too narrow for the wide layout, which forces the stacked one; the next row is one
    // unit too narrow even for that.
    auto* compact = root.make<ui::Toggles>(parameters, Rect{0, 40, wide + 16 - 1, 32}, ids);
    auto* equal = root.make<ui::Toggles>(parameters, Rect{0, 80, stacked + 16 - 1, 32}, ids);
    canvas.frame(root);

    EXPECT_FALSE(roomy->compact());
    std::vector<Rect> k = roomy->keyRects();
    EXPECT_FLOAT_EQ(k[0].width, ta + 30 + 10);
    EXPECT_FLOAT_EQ(k[1].x, k[0].width + 8);
    EXPECT_FLOAT_EQ(k[2].x + k[2].width, roomy->rect().width);

    EXPECT_TRUE(compact->compact());
    k = compact->keyRects();
    // The row is wide - 1 without its gaps, so 90 - 1 - 48 = 41 units are left over and each key
    // gains a third of them.
    const float extra = (compact->rect().width - 16 - stacked) / 3;
    EXPECT_FLOAT_EQ(k[1].width, tb + 16 + extra);
    EXPECT_NEAR(k[2].x + k[2].width, compact->rect().width, 1e-3);

    EXPECT_TRUE(equal->compact());
    k = equal->keyRects();
    const float share = (equal->rect().width - 16) / 3;
    for (int i = 0; i < 3; ++i) {
        EXPECT_FLOAT_EQ(k[i].width, share);
        EXPECT_FLOAT_EQ(k[i].x, i * (share + 8));
    }
}

TEST_F(KeyRowDrawTest, GapsFollowTheDrawnKeys) {
    ASSERT_NE(canvas.vg(), nullptr);
    auto* row = root.make<ui::Toggles>(parameters, Rect{0, 0, 300, 32}, std::vector<std::uint32_t>{0, 1});
    canvas.frame(root);
    const std::vector<Rect> k = row->keyRects();
    // Equal shares would be (300 - 8) / 2 = 146. If the drawn keys had that width too, the clicks
    // below could not tell which layout the hit test uses.
    ASSERT_NE(k[0].width, 146.0f) << "drawn widths differ from equal shares";
    const float gap = k[0].x + k[0].width;
    click({gap + 2, 16});
    EXPECT_EQ(value(0) + value(1), 0);
    click({k[1].x, 16});
    EXPECT_EQ(value(1), 1);
}

} // namespace
} // namespace kit::test
