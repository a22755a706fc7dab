// How the live display reads in real frames under an X server: Trails leaves a tail behind
// what moved (Short and Long apart), Glow's steps differ, the gain line stands apart from the
// sound and shows cuts as boosts, the grid's numbers and the readout lie over the lines and
// the readout goes blank in silence, a cut darkens the grid far from any light, and a display
// whose traces stay dark draws frame after frame.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/Snapshot.h"
#include "kit/widgets/display/Stage.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/host/FrameImage.h"
#include "tests/kit/support/DisplayPlugin.h"
#include "tests/kit/support/EmbeddedEditorTest.h"
#include "tests/support/ScopedEnv.h"

namespace kit::test {
namespace {

bool dark(Rgb c) { return c.r < 8 && c.g < 8 && c.b < 8; }
// Text in the accent (the lavender's accentText), as the readout draws it.
bool accentText(Rgb c) { return c.b >= 150 && c.b - c.g >= 30; }

class StageLookTest : public EmbeddedEditorTest {
protected:
    StageLookTest() {
        parentWidth = 600;
        parentHeight = 400;
    }
    void SetUp() override {
        EmbeddedEditorTest::SetUp();
        frames = freshDirectory("kit-stage-look", "frames");
    }
    void TearDown() override {
        EmbeddedEditorTest::TearDown();
        std::filesystem::remove_all(frames);
    }
    Plugin& product() override { return *plugin; }
    // A fresh product (the last one's editor closed) with the given look.
    DisplayPlugin& fresh(float glow, float trails, bool withGain = true) {
        if (plugin) plugin->closeEditor();
        plugin = std::make_unique<DisplayPlugin>(withGain);
        plugin->stageSettings().glow = glow;
        plugin->stageSettings().trails = trails;
        return *plugin;
    }
    EditorWindow& open() {
        EditorWindow& w = EmbeddedEditorTest::open();
        settle(w, 0);
        return w;
    }
    // A whole frame, which a changed parameter asks for even when nothing animates.
    void wholeFrame(EditorWindow& w) {
        plugin->params().setValue(0, plugin->params().getValue(0) == 0.0 ? 1.0 : 0.0);
        nextFrame(w);
    }
    FrameImage lastFrame(EditorWindow& w) const { return loadFrame(snapshot::frameFileName(frames.string(), w.frameCount())); }

    std::unique_ptr<DisplayPlugin> plugin = std::make_unique<DisplayPlugin>();
    std::filesystem::path frames;
};

// A burst of +12 dB scrolls left by 12 columns a frame. With Trails the edge where it falls
// back to 0 dB leaves a tail to its right, where it was; Long's fades slower than Short's.
TEST_F(StageLookTest, TrailsLeaveATailBehindWhatMovedAndLongOutlastsShort) {
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    struct Tail {
        Rgb older, near, far;
    };
    auto tailWith = [&](float trails) {
        DisplayPlugin& p = fresh(0.0f, trails);
        writeEntry(*p.gain, {0.0f, 0.0f, -1.0}, 1024);
        writeEntry(*p.gain, {12.0f, 12.0f, -1.0}, 16);
        EditorWindow& w = open();
        for (int i = 0; i < 12; ++i) {
            writeEntry(*p.gain, {0.0f, 0.0f, -1.0}, 12);
            nextFrame(w);
        }
        // The display reads ahead of a frame, at the tick before: the next frame shows the last.
        nextFrame(w);
        // The burst now spans history columns 864 to 879. y = 95 lies halfway between the
        // burst's line and the 0 dB line.
        const FrameImage img = lastFrame(w);
        EXPECT_EQ(img.width, 400);
        if (img.width != 400) return Tail{};
        return Tail{img.rgb(pixelOf(820), 95), img.rgb(pixelOf(930), 95), img.rgb(pixelOf(1000), 95)};
    };
    const Tail off = tailWith(0.0f), shortTail = tailWith(0.2f), longTail = tailWith(0.7f);
    for (const Tail* t : {&off, &shortTail, &longTail}) EXPECT_TRUE(dark(t->older)) << "nothing left of it";
    EXPECT_TRUE(dark(off.near));
    EXPECT_TRUE(dark(off.far));
    // Short: the tail is plain near the burst and nearly gone half a second behind it.
    EXPECT_GT(shortTail.near.b, 40);
    EXPECT_LT(shortTail.far.b, shortTail.near.b / 2);
    // Long: brighter all along, and still plain half a second behind.
    EXPECT_GT(longTail.near.b, shortTail.near.b);
    EXPECT_GT(longTail.far.b, 40);
    EXPECT_GT(longTail.far.b, shortTail.far.b + 20);
}

// A running host sends silence all the time: the resting 0 dB line is no trail, and the
// editor draws nothing once it has shown it.
TEST_F(StageLookTest, SilenceFromARunningHostLeavesNoTrailToDraw) {
    DisplayPlugin& p = fresh(0.5f, 0.7f);
    EditorWindow& w = open();
    const int shown = w.frameCount();
    for (int i = 0; i < 30; ++i) {
        writeEntry(*p.waveform, {0.0f, 0.0f, -1.0}, 12);
        writeEntry(*p.gain, {0.0f, 0.0f, -1.0}, 12);
        tick(4);
    }
    EXPECT_FALSE(ui::trailShows(p.stage->trail()));
    EXPECT_FALSE(w.root().isAnimating());
    EXPECT_EQ(w.frameCount(), shown);
}

// A steady +12 dB line at y = 70: 1.5, 3.5 and 6.5 units above it only the glow shows.
TEST_F(StageLookTest, GlowStepsAreToldApartAtAGlance) {
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    struct Halo {
        Rgb close, mid, wide;
    };
    auto haloWith = [&](float glow) {
        DisplayPlugin& p = fresh(glow, 0.0f);
        writeEntry(*p.gain, {12.0f, 12.0f, -1.0}, 1024);
        EditorWindow& w = open();
        nextFrame(w);
        const FrameImage img = lastFrame(w);
        EXPECT_EQ(img.width, 400);
        if (img.width != 400) return Halo{};
        return Halo{img.rgb(200, 68), img.rgb(200, 66), img.rgb(200, 63)};
    };
    const Halo off = haloWith(0.0f), soft = haloWith(0.5f), bright = haloWith(1.0f);
    for (const Rgb& c : {off.close, off.mid, off.wide, soft.wide}) EXPECT_TRUE(dark(c));
    EXPECT_GT(soft.close.b, 20);
    EXPECT_LT(soft.mid.b, 12);
    // Bright: twice Soft's halo close to the line, and a wide one of its own.
    EXPECT_GT(bright.close.b, 2 * soft.close.b);
    EXPECT_GT(bright.mid.b, 60);
    EXPECT_GT(bright.wide.b, 20);
}

// The sound at 0.8 all along; the gain +6 dB in the older half, -6 dB in the newer.
TEST_F(StageLookTest, TheGainLineStandsApartAndCutsShowAsBoostsDo) {
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    DisplayPlugin& p = fresh(0.5f, 0.0f);
    writeEntry(*p.waveform, {-0.8f, 0.8f, -1.0}, 1024);
    writeEntry(*p.gain, {6.0f, 6.0f, -1.0}, 512);
    writeEntry(*p.gain, {-6.0f, -6.0f, -1.0}, 512);
    EditorWindow& w = open();
    nextFrame(w);
    const FrameImage img = lastFrame(w);
    ASSERT_EQ(img.width, 400);
    const Rgb boost = img.rgb(pixelOf(256), 95), cut = img.rgb(pixelOf(768), 145);
    const Rgb open = img.rgb(pixelOf(256), 60), shaded = img.rgb(pixelOf(768), 60);
    // The line is near white over the lavender band, whose red stays well below its blue.
    EXPECT_GT(boost.r, 220);
    EXPECT_GT(boost.g, 220);
    EXPECT_LT(open.r, 100);
    EXPECT_GT(open.b, open.r);
    // A cut's line is as bright as a boost's.
    EXPECT_TRUE(near(boost, 6)(cut)) << cut.r << " " << cut.g << " " << cut.b;
    // Under a 6 dB cut the display keeps 60 % of its light.
    EXPECT_NEAR(shaded.b, 0.6 * open.b, 4.0);
}

// A cut darkens all the display shows beneath the light, the grid lines too, far from any
// light: quiet sound and a gain line near the middle, the +12 and -12 dB lines at y = 70 and
// 170 are lit by nothing.
TEST_F(StageLookTest, ACutDarkensTheGridFarFromAnyLight) {
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    DisplayPlugin& p = fresh(0.0f, 0.0f);
    writeEntry(*p.waveform, {-0.05f, 0.05f, -1.0}, 1024);
    writeEntry(*p.gain, {0.0f, 0.0f, -1.0}, 512);
    writeEntry(*p.gain, {-6.0f, -6.0f, -1.0}, 512);
    EditorWindow& w = open();
    nextFrame(w);
    const FrameImage img = lastFrame(w);
    ASSERT_EQ(img.width, 400);
    for (const int lineY : {70, 170}) {
        SCOPED_TRACE(lineY);
        const Rgb open = img.rgb(pixelOf(256), lineY), shaded = img.rgb(pixelOf(768), lineY);
        EXPECT_GT(open.r, 12) << "the grid line shows";
        // Under a 6 dB cut the display keeps 60 % of what it shows.
        EXPECT_NEAR(shaded.r, 0.6 * open.r, 2.0) << open.r << " " << shaded.r;
    }
}

// The sound covers the 0 dB line at the left edge, where the grid's numbers are.
TEST_F(StageLookTest, GridNumbersAndTheReadoutLieOverTheLinesAndTheReadoutBlanksInSilence) {
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    // Trails Off, so that the display stops as soon as the silence has scrolled in.
    DisplayPlugin& p = fresh(0.5f, 0.0f);
    writeEntry(*p.waveform, {-0.9f, 0.9f, -1.0}, 1024);
    writeEntry(*p.gain, {6.0f, 6.0f, -1.0}, 768);
    writeEntry(*p.gain, {-3.0f, -3.0f, -1.0}, 256);
    EditorWindow& w = open();
    nextFrame(w);
    FrameImage img = lastFrame(w);
    ASSERT_EQ(img.width, 400);
    // Each number's plate (at least one digit wide, from x = 22): the number in the faint grey,
    // and nothing of the lavender band.
    for (const int lineY : {70, 120, 170}) {
        SCOPED_TRACE(lineY);
        const int top = lineY - 13, bottom = lineY - 4;
        EXPECT_TRUE(img.any(23, top, 29, bottom, [](Rgb c) { return c.r > 60 && c.r >= c.b; })) << "the number";
        EXPECT_FALSE(img.any(23, top, 29, bottom, [](Rgb c) { return c.b > c.r + 6; })) << "the band shows through";
    }
    // The readout of the last second, all of it the cut: "+0.0 dB  -3.0 dB".
    const ui::Rect readout{24, 26, 120, 22};
    EXPECT_TRUE(img.any(28, 30, 140, 44, accentText));
    const auto shown = img.region(readout);

    // A boost arrives: after a quarter of a second the readout says so, in the frame after
    // next (the display reads ahead of a frame).
    writeEntry(*p.gain, {9.0f, 9.0f, -1.0}, 64);
    nextFrame(w);
    nextFrame(w);
    img = lastFrame(w);
    EXPECT_NE(img.region(readout), shown);

    // Silence: once the last second is all 0 dB the readout and its plate are gone.
    writeEntry(*p.waveform, {0.0f, 0.0f, -1.0}, 1100);
    writeEntry(*p.gain, {0.0f, 0.0f, -1.0}, 1100);
    for (int i = 0; i < 200 && w.root().isAnimating(); ++i) tick();
    wholeFrame(w);
    img = lastFrame(w);
    EXPECT_FALSE(img.any(22, 24, 160, 50, [](Rgb c) { return !dark(c); }));
}

// A display whose traces all stay dark lights nothing in any frame; each frame must still
// clear the last one's light without running past the picture.
TEST_F(StageLookTest, ADisplayWhoseTracesStayDarkDrawsFrameAfterFrame) {
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    DisplayPlugin& p = fresh(0.5f, 0.2f, false);
    writeEntry(*p.waveform, {0.0f, 0.0f, -1.0}, 1024);
    EditorWindow& w = open();
    const int first = w.frameCount();
    for (int i = 0; i < 3; ++i) wholeFrame(w);
    EXPECT_EQ(w.frameCount(), first + 3);
    const FrameImage img = lastFrame(w);
    ASSERT_EQ(img.width, 400);
    EXPECT_FALSE(img.any(30, 60, 370, 210, [](Rgb c) { return !dark(c); }));
}

} // namespace
} // namespace kit::test
