// The display's controls: where the buttons are, the steps each press makes from whatever
// level a state left behind, the tooltips, and that a press is no undo step.
#include <gtest/gtest.h>

#include "kit/widgets/display/StageControls.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/FakeEditorPorts.h"

namespace kit::test {
namespace {

using ui::StageControls;

const ParamSpec kParams[] = {
    {.id = 0, .key = "gain", .name = "Gain", .kind = ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
};

// A display at (100, 50), 400 x 200: the controls sit at (424, 56), 70 x 22.
class StageControlsTest : public ::testing::Test {
protected:
    StageControlsTest() {
        root.reset({600.0f, 400.0f});
        controls = root.make<StageControls>(ui::Rect{100, 50, 400, 200}, &context.settings.editorSettings().stage);
    }
    ui::Point centre(int button) const {
        const ui::Rect r = controls->buttonRect(button);
        return {r.x + 11.0f, r.y + 11.0f};
    }
    // One click as the editor makes it: inside a change bracket.
    void click(ui::Point p) {
        context.history.beginChange();
        root.pointerPress(p, false, false);
        root.pointerRelease();
        context.history.endAllChanges();
    }
    StageSettings& settings() { return context.settings.editorSettings().stage; }

    FakeEditorPorts context{kParams, std::size(kParams)};
    ui::WidgetRoot root;
    StageControls* controls = nullptr;
};

TEST_F(StageControlsTest, ButtonsSitInTheDisplaysTopRightCorner) {
    const ui::Rect r = controls->rect();
    EXPECT_EQ(r.x, 424.0f);
    EXPECT_EQ(r.y, 56.0f);
    EXPECT_EQ(r.width, 70.0f);
    EXPECT_EQ(r.height, 22.0f);
    struct Case {
        ui::Point p;
        int button;
    };
    const Case cases[] = {
        {{424, 56}, 0},   {{445.9f, 77.9f}, 0}, {{446, 60}, -1}, {{447.9f, 60}, -1}, {{448, 60}, 1},
        {{470, 60}, -1}, {{472, 56}, 2},       {{493.9f, 60}, 2}, {{480, 78}, -1},
    };
    for (const Case& c : cases) EXPECT_EQ(controls->buttonAt(c.p), c.button) << c.p.x << "," << c.p.y;
    EXPECT_FALSE(controls->backdrop);
    EXPECT_TRUE(controls->acceptsPointer());
}

TEST_F(StageControlsTest, EachPressStepsOnFromTheNearestLevelAndWraps) {
    struct Case {
        int button;
        float before;
        float after;
    };
    const Case cases[] = {
        {StageControls::kGlow, 0.0f, 0.5f},    {StageControls::kGlow, 0.5f, 1.0f},
        {StageControls::kGlow, 1.0f, 0.0f},    {StageControls::kGlow, 0.3f, 1.0f},   // 0.3 shows Soft
        {StageControls::kGlow, 0.25f, 0.5f},   {StageControls::kGlow, 0.75f, 1.0f},  // ties keep the lower
        {StageControls::kGlow, 7.0f, 0.0f},    {StageControls::kTrails, 0.0f, 0.2f},
        {StageControls::kTrails, 0.2f, 0.7f},  {StageControls::kTrails, 0.7f, 0.0f},
        {StageControls::kTrails, 0.45f, 0.7f}, {StageControls::kTrails, 0.5f, 0.0f}, // 0.5 shows Long
    };
    for (const Case& c : cases) {
        float& field = c.button == StageControls::kGlow ? settings().glow : settings().trails;
        field = c.before;
        click(centre(c.button));
        EXPECT_EQ(field, c.after) << c.button << " from " << c.before;
    }
    EXPECT_EQ(settings().frozen, 0);
    click(centre(StageControls::kFreeze));
    EXPECT_EQ(settings().frozen, 1);
    click(centre(StageControls::kFreeze));
    EXPECT_EQ(settings().frozen, 0);
    // The gap between two buttons does nothing.
    const StageSettings before = settings();
    click({447.0f, 60.0f});
    EXPECT_EQ(settings().glow, before.glow);
    EXPECT_EQ(settings().trails, before.trails);
    // The look of the display is not part of the setting: no press made an undo step.
    EXPECT_EQ(context.parameters.undoSteps, 0);
    EXPECT_TRUE(context.log.empty());
}

TEST_F(StageControlsTest, TooltipNamesTheHoveredButtonsCurrentStep) {
    EXPECT_EQ(controls->tooltip(), "");
    struct Case {
        int button;
        float glow;
        float trails;
        bool frozen;
        const char* label;
    };
    const Case cases[] = {
        {0, 0.0f, 0.2f, false, "Glow Off"},     {0, 0.5f, 0.2f, false, "Glow Soft"},
        {0, 0.8f, 0.2f, false, "Glow Bright"},  {1, 0.5f, 0.0f, false, "Trails Off"},
        {1, 0.5f, 0.2f, false, "Trails Short"}, {1, 0.5f, 0.7f, false, "Trails Long"},
        {2, 0.5f, 0.2f, false, "Freeze"},       {2, 0.5f, 0.2f, true, "Frozen"},
    };
    for (const Case& c : cases) {
        settings() = {c.glow, c.trails, static_cast<std::uint8_t>(c.frozen)};
        root.pointerMove(centre(c.button), false);
        EXPECT_EQ(controls->tooltip(), c.label);
    }
    root.pointerMove({447.0f, 60.0f}, false); // between buttons
    EXPECT_EQ(controls->tooltip(), "");
    root.pointerMove({10.0f, 10.0f}, false);  // off the controls
    EXPECT_EQ(controls->tooltip(), "");
}

TEST_F(StageControlsTest, HelpExplainsThatNothingChangesTheSound) {
    const ui::HelpText help = controls->help();
    EXPECT_TRUE(help.present);
    EXPECT_EQ(help.title, "Glow, Trails, Freeze");
    EXPECT_EQ(help.body,
              "How the display looks; none of it changes the sound. Glow: how far lit lines glow - Off, Soft, Bright. "
              "Trails: how long what moved stays visible - Off, Short, Long. Each press goes one step on. Freeze "
              "holds the picture, the sound goes on.");
}

} // namespace
} // namespace kit::test
