// The display's timing without a window: what the traces read and when, how long the display
// keeps animating, the layer's size and its fade.
#include <gtest/gtest.h>

#include <cmath>

#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/HeadlessCanvas.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::Stage;
using ui::WaveformTrace;

class StageTest : public ::testing::Test {
protected:
    StageTest() {
        root.reset({600.0f, 400.0f});
        stage = root.make<Stage>(root, ui::Rect{16, 64, 400, 200}, &settings);
        trace = static_cast<WaveformTrace*>(stage->addTrace(std::make_unique<WaveformTrace>(*ring)));
    }

    std::unique_ptr<TraceRing> ring = columnRing();
    StageSettings settings;
    ui::WidgetRoot root;
    Stage* stage = nullptr;
    WaveformTrace* trace = nullptr;
};

TEST_F(StageTest, TakesAFramebufferSlotAndNoPointerButHasHelp) {
    EXPECT_EQ(root.framebufferSlotCount(), 1u);
    EXPECT_FALSE(stage->acceptsPointer());
    EXPECT_EQ(root.widgetAt({100, 100}), nullptr);
    EXPECT_EQ(root.helpWidgetAt({100, 100}), stage);
    EXPECT_EQ(stage->help().title, "Stage");
    EXPECT_EQ(stage->help().body, "Shows what the plugin does to the sound as it happens.");
    // A rebuilt editor's display gets the same slot again.
    root.reset({600.0f, 400.0f});
    root.make<Stage>(root, ui::Rect{16, 64, 400, 200}, &settings);
    EXPECT_EQ(root.framebufferSlotCount(), 1u);
}

TEST_F(StageTest, FrozenDisplayReadsNothingUntilUnfrozen) {
    writeEntry(*ring, {-0.5f, 0.5f, -1.0}, 10);
    EXPECT_TRUE(stage->advance(1.0 / 60.0));
    EXPECT_EQ(trace->history()[1023].high, 0.5f);
    EXPECT_TRUE(stage->isAnimating());

    settings.frozen = 1;
    writeEntry(*ring, {-0.25f, 0.25f, -1.0}, 20);
    EXPECT_FALSE(stage->advance(1.0 / 60.0));
    EXPECT_EQ(trace->history()[1023].high, 0.5f);
    EXPECT_EQ(trace->history()[1014].high, 0.5f);
    EXPECT_FALSE(stage->isAnimating());

    // Unfrozen, the entries written meanwhile scroll in at once.
    settings.frozen = 0;
    EXPECT_TRUE(stage->advance(1.0 / 60.0));
    EXPECT_EQ(trace->history()[1023].high, 0.25f);
    EXPECT_EQ(trace->history()[1004].high, 0.25f);
    EXPECT_EQ(trace->history()[1003].high, 0.5f);
}

TEST_F(StageTest, KeepsAnimatingForEightTimesTheTrailsAfterTheLastLiveData) {
    writeEntry(*ring, {-0.5f, 0.5f, -1.0});
    stage->advance(0.1);
    // Four seconds of silence empty the history.
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 1024);
    ASSERT_TRUE(stage->advance(0.1));
    ASSERT_FALSE(trace->isLive());
    // Trails Short holds for 1.6 s from the last live frame.
    for (int i = 0; i < 15; ++i) {
        EXPECT_TRUE(stage->isAnimating()) << i;
        stage->advance(0.1);
    }
    EXPECT_TRUE(stage->isAnimating());
    stage->advance(0.11);
    EXPECT_FALSE(stage->isAnimating());
    // With Trails Off the display stops as soon as nothing is live.
    settings.trails = 0.0f;
    writeEntry(*ring, {0.0f, 0.0f, 3.0});
    stage->advance(0.1);
    EXPECT_TRUE(stage->isAnimating());
    writeEntry(*ring, {0.0f, 0.0f, -1.0});
    stage->advance(0.1);
    EXPECT_FALSE(stage->isAnimating());
}

// The editor draws only while the display animates, and the traces read their feeds only
// while it draws: a display that settled while the transport was stopped must wake when
// sound or a running transport arrives (in Ardour it stayed flat during playback).
TEST_F(StageTest, ASettledDisplayWakesWhenSoundArrives) {
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 32);
    stage->advance(5.0);
    ASSERT_FALSE(stage->isAnimating());
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 32);
    EXPECT_FALSE(stage->isAnimating()) << "silence with the transport stopped keeps it asleep";
    writeEntry(*ring, {-0.25f, 0.25f, -1.0});
    EXPECT_TRUE(stage->isAnimating());
    stage->advance(5.0);
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 2048);
    stage->advance(5.0);
    ASSERT_FALSE(stage->isAnimating());
    writeEntry(*ring, {0.0f, 0.0f, 8.0});
    EXPECT_TRUE(stage->isAnimating()) << "a running transport";
}

// A display whose traces all stay dark lights nothing, frame after frame at the same size:
// clearing the last frame's light must then clear nothing (it once ran past the picture).
TEST_F(StageTest, FramesThatLightNothingDrawAgainAtTheSameSize) {
    writeEntry(*ring, {0.0f, 0.0f, -1.0}, 64);
    HeadlessCanvas canvas;
    for (int frame = 0; frame < 3; ++frame) {
        stage->advance(1.0 / 60.0);
        nvgBeginFrame(canvas.vg(), 600.0f, 400.0f, 1.0f);
        stage->draw(canvas.vg());
        nvgEndFrame(canvas.vg());
        ASSERT_TRUE(trace->empty());
    }
}

TEST(StageLayer, SizeIsTheZoomedRectangleRoundedAndAtLeastOnePixel) {
    struct Case {
        ui::Rect r;
        float zoom;
        int width, height;
    };
    const Case cases[] = {
        {{0, 0, 400, 200}, 1.5f, 600, 300},
        {{0, 0, 848, 320}, 1.0f, 848, 320},
        {{0, 0, 125, 75}, 0.5f, 63, 38}, // halves away from zero
        {{0, 0, 0.4f, 1}, 1.0f, 1, 1},
    };
    for (const Case& c : cases) {
        const ui::LayerSize s = ui::stageLayerSize(c.r, c.zoom);
        EXPECT_EQ(s.width, c.width);
        EXPECT_EQ(s.height, c.height);
    }
}

TEST(StageLayer, FadesByTheTrailsTimeConstant) {
    // Off: cleared every frame.
    double clock = 0.0;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ui::stageFade(clock, 1.0 / 60.0, 0.0f), 1.0f);
    // Short at 60 frames per second: about 8 % every second frame.
    clock = 0.0;
    for (int i = 0; i < 6; ++i) {
        const float fade = ui::stageFade(clock, 1.0 / 60.0, 0.2f);
        if (i % 2 == 0) {
            EXPECT_EQ(fade, 0.0f) << i;
        } else {
            EXPECT_NEAR(fade, 1.0 - std::exp(-(2.0 / 60.0) / 0.4), 1e-6) << i;
            EXPECT_NEAR(fade, 0.08, 0.001);
        }
    }
    // Long: about 6 % takes five frames.
    clock = 0.0;
    int frames = 1;
    while (ui::stageFade(clock, 1.0 / 60.0, 0.7f) == 0.0f) ++frames;
    EXPECT_EQ(frames, 6);
}

} // namespace
} // namespace kit::test
