// Snapter's live display through the CLAP ABI, with the demo loop played through the plug-in
// first: its corner reads the last second's largest boost and cut, and goes blank once
// silence has passed for a second.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/host/FrameImage.h"
#include "tests/host/GuiHarness.h"
#include "tests/host/X11Window.h"
#include "tests/snapter/module/SnapterModule.h"
#include "tests/support/ScopedEnv.h"
#include "tools/snapter-render/DemoLoop.h"

namespace kit::test {
namespace {

constexpr double kRate = 48000.0;
constexpr uint32_t kBlock = 256;

// `seconds` of the demo loop, or of silence when loop is null, in blocks of 256 frames.
void play(PluginInstance& p, const ozr::render::DemoLoop* loop, double seconds) {
    AudioPorts in, out;
    in.addPort(2, kBlock);
    out.addPort(2, kBlock);
    std::size_t pos = 0;
    for (int n = 0; n < static_cast<int>(seconds * kRate / kBlock); ++n) {
        for (uint32_t i = 0; i < kBlock; ++i, ++pos) {
            in.channel(0, 0)[i] = loop ? loop->left[pos % loop->left.size()] : 0.0f;
            in.channel(0, 1)[i] = loop ? loop->right[pos % loop->right.size()] : 0.0f;
        }
        p.process(in, out, kBlock);
    }
}

// An editor opened on the plug-in as it stands, its third frame.
FrameImage displayFrame(PluginInstance& p, const TestHost& host, const std::filesystem::path& dir) {
    std::filesystem::create_directories(dir);
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    X11Window parent(1000, 700);
    GuiWindow::open(p, parent);
    GuiWindow::ticks(p, host, parent, 3);
    guiOf(p)->destroy(p.plugin());
    return loadFrame(dir / "frame-00002.png");
}

// Text in Snapter's lavender accent.
bool accentText(Rgb c) { return c.b >= 150 && c.b - c.g >= 30; }

// The display is the Sound field's inside, from (24, 90); the readout sits in its top-left
// corner on a plate from (28, 96), 22 high.
TEST_F(GuiWindow, TheDisplayReadsTheLastSecondsBoostAndCutAndBlanksInSilence) {
    const auto dir = kit::test::freshDirectory("snapter-readout", "frames");
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(p.loadState("kit-state 1\nattack=60\nsustain=-40\n"));
    ASSERT_TRUE(p.activate(kRate, kBlock));
    const ozr::render::DemoLoop loop = ozr::render::synthesiseDemoLoop(kRate);
    play(p, &loop, 2.0);
    const FrameImage playing = displayFrame(p, host, dir / "playing");
    ASSERT_EQ(playing.width, 880);
    EXPECT_TRUE(playing.any(30, 98, 220, 116, accentText));
    // Beside it, under the readout's reach, the display's own dark.
    EXPECT_FALSE(playing.any(240, 96, 400, 100, accentText));

    play(p, nullptr, 6.0);
    const FrameImage silent = displayFrame(p, host, dir / "silent");
    ASSERT_EQ(silent.width, 880);
    EXPECT_FALSE(silent.any(26, 94, 240, 120, [](Rgb c) { return c.r > 8 || c.g > 8 || c.b > 8; }));
    p.deactivate();
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kit::test
