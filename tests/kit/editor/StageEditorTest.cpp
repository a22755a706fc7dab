// The live display in a real editor window under an X server: what it draws from its rings,
// that freezing holds the picture while data keeps arriving, that frames redrawing the
// display alone show what a whole frame shows, and that an editor showing only silence
// stops drawing once the traces have faded.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <limits>
#include <thread>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/Snapshot.h"
#include "kit/widgets/display/Stage.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/host/X11Window.h"
#include "tests/kit/support/DisplayPlugin.h"
#include "tests/kit/support/EmbeddedEditorTest.h"
#include "tests/support/ScopedEnv.h"
#include "tests/host/FrameImage.h"

namespace kit::test {
namespace {

class StageEditorTest : public EmbeddedEditorTest {
protected:
    StageEditorTest() {
        parentWidth = 600;
        parentHeight = 400;
    }
    Plugin& product() override { return plugin; }
    EditorWindow& open() {
        EditorWindow& w = EmbeddedEditorTest::open();
        settle(w, 0);
        return w;
    }
    FrameImage lastFrame(EditorWindow& w) const { return loadFrame(snapshot::frameFileName(frames.string(), w.frameCount())); }

    DisplayPlugin plugin;
    std::filesystem::path frames;
};

bool lit(const unsigned char* px) { return px[0] > 30 && px[2] > 30; }
bool dark(const unsigned char* px) { return px[0] < 8 && px[1] < 8 && px[2] < 8; }

TEST_F(StageEditorTest, DrawsTheWaveformWhereTheRingHasSoundAndBadValuesAsSilence) {
    frames = freshDirectory("kit-stage", "waveform");
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    // History columns 512..767 sound at 0.8, 768..895 carry values that are not numbers.
    TraceRing& ring = *plugin.waveform;
    writeEntry(ring, {0.0f, 0.0f, -1.0}, 512);
    writeEntry(ring, {-0.8f, 0.8f, -1.0}, 256);
    const float inf = std::numeric_limits<float>::infinity();
    writeEntry(ring, {-inf, inf, -1.0}, 64);
    writeEntry(ring, {std::numeric_limits<float>::quiet_NaN(), inf, -1.0}, 64);
    writeEntry(ring, {0.0f, 0.0f, -1.0}, 128);
    EditorWindow& w = open();
    nextFrame(w);
    const FrameImage img = lastFrame(w);
    ASSERT_EQ(img.width, 400);
    // y = 60 is 0.6 above the middle, clear of the grid lines at 70, 120 and 170.
    EXPECT_TRUE(lit(img.at(pixelOf(640), 60)));
    EXPECT_TRUE(lit(img.at(pixelOf(640), 180)));
    EXPECT_TRUE(dark(img.at(pixelOf(300), 60)));
    EXPECT_TRUE(dark(img.at(pixelOf(800), 60)));
    EXPECT_TRUE(dark(img.at(pixelOf(850), 180)));
    EXPECT_TRUE(dark(img.at(pixelOf(960), 60)));
    // The band ends at 0.8: above it the display stays dark.
    EXPECT_TRUE(dark(img.at(pixelOf(640), 32)));
    std::filesystem::remove_all(frames);
}

TEST_F(StageEditorTest, FrozenDisplayHoldsItsPictureWhileDataArrives) {
    frames = freshDirectory("kit-stage", "frozen");
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    int written = 0;
    // Bursts of sound every 16 columns, so the picture visibly moves as columns arrive.
    auto audio = [&](int entries) {
        for (int i = 0; i < entries; ++i, ++written) {
            const float v = (written / 8) % 2 ? 0.7f : 0.1f;
            writeEntry(*plugin.waveform, {-v, v, -1.0});
            writeEntry(*plugin.gain, {v * 10.0f, v * 10.0f, -1.0});
        }
    };
    audio(1024);
    EditorWindow& w = open();
    // The controls' corner is left out: only the traces' area is compared.
    const ui::Rect traces{kDisplay.x, kDisplay.y + 40, kDisplay.width, kDisplay.height - 40};
    nextFrame(w);
    const auto moving = lastFrame(w).region(traces);
    // The display reads ahead of a frame, at the tick before: the frame after next shows it.
    audio(12);
    nextFrame(w);
    nextFrame(w);
    EXPECT_NE(lastFrame(w).region(traces), moving);

    const ui::Rect freeze = plugin.controls->buttonRect(ui::StageControls::kFreeze);
    w.root().pointerPress({freeze.x + 11, freeze.y + 11}, false, false);
    w.root().pointerRelease();
    ASSERT_TRUE(plugin.editorFrame().editorSettings().stage.frozen);
    audio(12);
    nextFrame(w);
    const auto held = lastFrame(w).region(traces);
    for (int i = 0; i < 2; ++i) {
        audio(12);
        nextFrame(w);
        EXPECT_EQ(lastFrame(w).region(traces), held) << i;
    }
    std::filesystem::remove_all(frames);
}

TEST_F(StageEditorTest, FramesOfTheDisplayAloneShowWhatAWholeFrameShows) {
    frames = freshDirectory("kit-stage", "partial");
    ScopedEnv env("KIT_SHOT_FRAMES", frames.string());
    int written = 0;
    auto audio = [&](int entries, float level) {
        for (int i = 0; i < entries; ++i, ++written) {
            const float v = (written / 8) % 2 ? level : 0.2f * level;
            writeEntry(*plugin.waveform, {-v, v, -1.0});
            // Boosts and cuts, so that the line glows and the display is shaded.
            const float g = v > 0.0f ? v * 10.0f - 3.0f : 0.0f;
            writeEntry(*plugin.gain, {g, g, -1.0});
        }
    };
    audio(1024, 0.7f);
    EditorWindow& w = open();
    // Whatever the frame, a change of a parameter makes the next one whole.
    double a = 0.0;
    auto wholeFrame = [&] {
        plugin.params().setValue(0, a += 0.125);
        const int partial = w.partialFrameCount();
        nextFrame(w);
        EXPECT_EQ(w.partialFrameCount(), partial);
        return lastFrame(w);
    };
    auto displayFrame = [&] {
        const int partial = w.partialFrameCount();
        for (int i = 0; i < 20 && w.partialFrameCount() == partial; ++i) nextFrame(w);
        EXPECT_GT(w.partialFrameCount(), partial);
        return lastFrame(w);
    };
    // Data moving, then the same data again: the display alone over the kept picture, then
    // the whole window.
    for (int i = 0; i < 3; ++i) {
        audio(12, 0.7f);
        nextFrame(w);
    }
    const FrameImage partial = displayFrame();
    const FrameImage whole = wholeFrame();
    ASSERT_EQ(partial.width, whole.width);
    EXPECT_TRUE(partial.rgba == whole.rgba);
    EXPECT_TRUE(lit(partial.at(pixelOf(1000), 60)));

    // The traces empty out and stop: the last frames still show the empty display, though
    // the display no longer animates when they are drawn.
    audio(1100, 0.0f);
    for (int i = 0; i < 200 && w.root().isAnimating(); ++i) tick();
    ASSERT_FALSE(w.root().isAnimating());
    const FrameImage faded = displayFrame();
    EXPECT_TRUE(dark(faded.at(pixelOf(1000), 60)));
    EXPECT_TRUE(faded.rgba == wholeFrame().rgba);
    std::filesystem::remove_all(frames);
}

TEST_F(StageEditorTest, SilentEditorStopsDrawingOnceTheTracesHaveFaded) {
    writeEntry(*plugin.waveform, {-0.5f, 0.5f, -1.0}, 200);
    writeEntry(*plugin.gain, {-6.0f, -6.0f, -1.0}, 200);
    EditorWindow& w = open();
    // Live data: the display animates (every tick, or every second one on a slow machine).
    int start = w.frameCount();
    for (int i = 0; i < 8; ++i) tick(16);
    EXPECT_GE(w.frameCount(), start + 3);

    // Four seconds of silence with the transport stopped, as a running host sends it.
    writeEntry(*plugin.waveform, {0.0f, 0.0f, -1.0}, 1100);
    writeEntry(*plugin.gain, {0.0f, 0.0f, -1.0}, 1100);
    // Trails Short keeps it moving 1.6 s more while the last picture fades; ticks far apart
    // keep the frames few.
    start = w.frameCount();
    for (int i = 0; i < 12; ++i) tick(160);
    const int fading = w.frameCount() - start;
    EXPECT_GE(fading, 4);
    EXPECT_FALSE(w.root().isAnimating());
    // The frame that shows its end, asked for while it still moved, comes at the next tick;
    // then it draws nothing at all: 0 frames per second.
    tick(16);
    const int idle = w.frameCount();
    for (int i = 0; i < 40; ++i) tick(16);
    EXPECT_EQ(w.frameCount(), idle);
}

} // namespace
} // namespace kit::test
