// Snapter's editor layout: every field and control at its rectangle for the default, the
// minimum and a larger size, in the order the root draws them; and no widget outside the
// live display draws over it, which frames redrawing the display alone rely on.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kit/widgets/chrome/Field.h"
#include "kit/widgets/controls/Knob.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/StageControls.h"
#include "kit/widgets/controls/Toggle.h"
#include "kit/ui/WidgetRoot.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterEditor.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterWithoutEditor.h"
#include "tests/kit/support/HeadlessCanvas.h"

namespace {

using kit::ui::Rect;

// What a widget is, by type and title or parameter: "field Sound", "knob 0", "toggle 3".
std::string describe(const kit::ui::Widget& w) {
    // A toggle is named by the parameter of its first key. A type not listed here becomes "other",
    // so it shows up as a mismatch in the order test.
    if (auto* f = dynamic_cast<const kit::ui::Field*>(&w)) return "field " + f->title();
    if (auto* k = dynamic_cast<const kit::ui::Knob*>(&w)) return "knob " + std::to_string(k->spec().id);
    if (auto* t = dynamic_cast<const kit::ui::Toggle*>(&w)) return "toggle " + std::to_string(t->keys()[0].spec->id);
    if (dynamic_cast<const kit::ui::Stage*>(&w)) return "stage";
    if (dynamic_cast<const kit::ui::StageControls*>(&w)) return "stage controls";
    return "other";
}

// Holds copies, because the root and its widgets are gone once layOut returns.
struct Placed {
    std::string what;
    Rect rect;
};

// Calls the layout function directly, so the definition without the editor part is enough here.
// The snapter is declared first and so outlives the widgets built on it.
std::vector<Placed> layOut(float width, float height) {
    ozr::Snapter snapter(nullptr, ozr::kSnapterWithoutEditor);
    kit::ui::WidgetRoot root;
    root.reset({width, height});
    ozr::buildSnapterEditor(snapter, root);
    std::vector<Placed> placed;
    for (const auto& w : root.widgets()) placed.push_back({describe(*w), w->rect()});
    return placed;
}

// The tolerance is for widths that are thirds, such as 125.33, which single precision can't hold
// exactly.
void expectRect(const Rect& got, const Rect& want, const std::string& what) {
    EXPECT_NEAR(got.x, want.x, 0.01f) << what;
    EXPECT_NEAR(got.y, want.y, 0.01f) << what;
    EXPECT_NEAR(got.width, want.width, 0.01f) << what;
    EXPECT_NEAR(got.height, want.height, 0.01f) << what;
}

// The stage controls have to come after the stage to be drawn on top of it. Other tests here rely
// on this order when they pick widgets by index.
TEST(SnapterLayout, WidgetsInDrawingOrder) {
    std::vector<std::string> order;
    for (const Placed& p : layOut(880, 600)) order.push_back(p.what);
    EXPECT_EQ(order, (std::vector<std::string>{"field Sound", "stage", "stage controls", "field Shape", "knob 0", "knob 1", "knob 2",
                                               "field Output", "toggle 3", "toggle 5", "knob 4", "field Latency",
                                               "toggle 6"}));
}

TEST(SnapterLayout, RectanglesFollowTheSize) {
    struct Case {
        float w, h;
        std::vector<Rect> rects; // in drawing order; the display controls sit in C1's top right corner
    };
    // The Shape field is 408 wide; less 8 at each side that leaves 392, and two gaps of 8 between
    // three knobs leave 376 / 3 = 125.33 each.
    const float kw = 392.0f / 3 - 16.0f / 3; // (C2.w - 16) / 3 at the default width
    // Extra height goes to the Sound field and extra width to Shape, while the lower row stays 184
    // high. At 520 high, Sound shrinks from 320 to 240 and the row moves up from 400 to 320. At
    // 1200 wide, Shape grows from 408 to 728, so its knobs become (712 - 16) / 3 = 232 wide, and
    // Output and Latency only move right by 320.
    const Case cases[] = {
        {880, 600,
         {{16, 64, 848, 320}, {24, 90, 832, 286}, {780, 96, 70, 22}, {16, 400, 408, 184}, {24, 485, kw, 91}, {24 + kw + 8, 485, kw, 91},
          {24 + 2 * (kw + 8), 485, kw, 91}, {440, 400, 240, 184}, {448, 426, 108, 32}, {564, 426, 108, 32},
          {564, 485, 108, 91}, {696, 400, 168, 184}, {704, 426, 152, 32}}},
        {880, 520,
         {{16, 64, 848, 240}, {24, 90, 832, 206}, {780, 96, 70, 22}, {16, 320, 408, 184}, {24, 405, kw, 91}, {24 + kw + 8, 405, kw, 91},
          {24 + 2 * (kw + 8), 405, kw, 91}, {440, 320, 240, 184}, {448, 346, 108, 32}, {564, 346, 108, 32},
          {564, 405, 108, 91}, {696, 320, 168, 184}, {704, 346, 152, 32}}},
        {1200, 700,
         {{16, 64, 1168, 420}, {24, 90, 1152, 386}, {1100, 96, 70, 22}, {16, 500, 728, 184}, {24, 585, 232, 91}, {264, 585, 232, 91}, {504, 585, 232, 91},
          {760, 500, 240, 184}, {768, 526, 108, 32}, {884, 526, 108, 32}, {884, 585, 108, 91},
          {1016, 500, 168, 184}, {1024, 526, 152, 32}}},
    };
    for (const Case& c : cases) {
        const std::vector<Placed> placed = layOut(c.w, c.h);
        // Has to stop the test on a mismatch, as the loop below indexes both lists with one
        // counter.
        ASSERT_EQ(placed.size(), c.rects.size());
        for (std::size_t i = 0; i < placed.size(); ++i)
            expectRect(placed[i].rect, c.rects[i],
                       placed[i].what + " at " + std::to_string(int(c.w)) + "x" + std::to_string(int(c.h)));
    }
}

TEST(SnapterLayout, KnobsAtTheDefaultSizeMatchTheWorkedNumbers) {
    const std::vector<Placed> placed = layOut(880, 600);
    const float xs[] = {24.0f, 157.33f, 290.67f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_NEAR(placed[4 + k].rect.width, 125.33f, 0.01f);
        EXPECT_NEAR(placed[4 + k].rect.x, xs[k], 0.01f);
        EXPECT_EQ(placed[4 + k].rect.y, 485.0f);
    }
}

// Draws each widget that lies apart from the display on a recording canvas and checks the bounds
// of what it really drew, since a widget can paint outside its own rectangle.
TEST(SnapterLayout, NoWidgetOutsideTheDisplayDrawsOverIt) {
    for (const kit::ui::Point size : {kit::ui::Point{880, 600}, kit::ui::Point{880, 520}, kit::ui::Point{1200, 700}}) {
        SCOPED_TRACE(testing::Message() << size.x << " x " << size.y);
        ozr::Snapter snapter(nullptr, ozr::kSnapterWithoutEditor);
        kit::ui::WidgetRoot root;
        root.reset(size);
        ozr::buildSnapterEditor(snapter, root);
        Rect display{};
        for (const auto& w : root.widgets())
            if (dynamic_cast<const kit::ui::Stage*>(w.get())) display = w->rect();
        // With no stage found the rectangle stays empty, and the checks below would have nothing
        // to compare against.
        ASSERT_GT(display.width, 0.0f);
        // Edge smoothing may reach half a unit past a shape.
        const Rect inner{display.x + 1.0f, display.y + 1.0f, display.width - 2.0f, display.height - 2.0f};
        kit::test::HeadlessCanvas canvas;
        std::size_t checked = 0;
        for (const auto& w : root.widgets()) {
            // This leaves out the stage itself, the Sound field around it and the controls on top
            // of it, whose rectangles all overlap the display. The other ten widgets are drawn; at
            // 880 x 600 they start at y = 400, below the display's end at 376.
            if (kit::ui::meets(w->rect(), display)) continue;
            canvas.frame(size, [&](NVGcontext* vg) { w->draw(vg); });
            for (const auto& mark : canvas.marks) EXPECT_FALSE(kit::ui::meets(mark.bounds, inner)) << describe(*w);
            checked += canvas.marks.size();
        }
        // Guards against a pass in which the widgets drew nothing or too little was recorded.
        EXPECT_GT(checked, 40u);
    }
}

} // namespace
