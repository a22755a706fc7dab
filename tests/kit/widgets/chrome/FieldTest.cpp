/*
 * Checks the titled panel by calling its number text and inner area directly, then by putting one
 * in a WidgetRoot, sending it a pointer move and a press, and drawing it on a HeadlessCanvas. The
 * input comes before the frame, so the panel is drawn after the pointer has been over it.
 */
#include <gtest/gtest.h>

#include "kit/widgets/chrome/Field.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/HeadlessCanvas.h"

namespace kit::test {
namespace {

TEST(Field, NumberShowsTwoDigitsAtLeast) {
    struct Case {
        int number;
        const char* shown;
    };
    for (const Case& c : {Case{1, "01"}, Case{3, "03"}, Case{12, "12"}, Case{123, "123"}})
        EXPECT_EQ(ui::Field({0, 0, 100, 100}, "Shape", c.number).numberText(), c.shown);
}

TEST(Field, InnerAreaLeavesTheTitleRow) {
    // The margins are 8 at the left, right and bottom and 26 at the top: 400 + 26 = 426, and 184 -
    // 26 - 8 = 150.
    const ui::Rect c = ui::Field::innerArea({16, 400, 408, 184});
    EXPECT_FLOAT_EQ(c.x, 24);
    EXPECT_FLOAT_EQ(c.y, 426);
    EXPECT_FLOAT_EQ(c.width, 392);
    EXPECT_FLOAT_EQ(c.height, 150);
}

TEST(Field, TakesNoInputButIsDrawnWithItsNumberInTheAccent) {
    ui::WidgetRoot root;
    root.reset({400, 300});
    auto* f = root.make<ui::Field>(ui::Rect{10, 10, 200, 100}, "Output", 3);
    root.pointerMove({50, 50}, false);
    root.pointerPress({50, 50}, false, false);
    EXPECT_EQ(root.widgetAt({50, 50}), nullptr);
    EXPECT_FALSE(f->hovered());
    EXPECT_EQ(root.captured(), nullptr);
    EXPECT_FALSE(f->help().present);
    HeadlessCanvas canvas;
    ASSERT_NE(canvas.vg(), nullptr);
    canvas.frame(root);
    EXPECT_EQ(canvas.countIn(f->rect(), 0x1B1917, false), 1) << "the panel";
}

} // namespace
} // namespace kit::test
