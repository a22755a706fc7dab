// What the window shows, as the X server has it, is the frame the editor drew: after frames that
// redraw only the moving display, after one that redraws a knob a host moved, and at a new
// size, where the window system gives the window a new back buffer. Where the back buffer is
// shown in parts, guards against a part drawn and never shown, and against drawing at a new
// size into the back buffer of the old one; run again through the canvas (KIT_CANVAS), it
// guards the copy and swap of window systems that cannot show parts.
#include <gtest/gtest.h>

#include <string>

#include "kit/widgets/controls/Knob.h"
#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/kit/support/FakePortsWindow.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::Rect;

enum : std::uint32_t { kLevel = 0, kHidden = 1 };

const ParamSpec kParams[] = {
    {.id = kLevel, .key = "level", .name = "Level", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kHidden, .key = "hidden", .name = "Hidden", .kind = ParamKind::Plain, .min = 0, .max = 1e6,
     .defaultValue = 0},
};

// The pixels where the window and the frame differ, or -1 if their sizes do.
int differingPixels(const X11Window& parent, const FrameImage& frame, std::string& where) {
    const std::vector<unsigned long> children = parent.children();
    int width = 0, height = 0;
    std::vector<unsigned char> shown;
    if (children.empty() || !parent.childPixels(children.front(), width, height, shown)) return -1;
    if (width != frame.width || height != frame.height) return -1;
    int differ = 0;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned char* a = shown.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            const unsigned char* b = frame.at(x, y);
            if (a[0] == b[0] && a[1] == b[1] && a[2] == b[2]) continue;
            if (++differ <= 3) where += " (" + std::to_string(x) + "," + std::to_string(y) + ")";
        }
    return differ;
}

TEST(WindowShowsTheFrameTest, PartialFramesAndANewSizeReachTheWindow) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    std::unique_ptr<TraceRing> waveform = columnRing();
    std::unique_ptr<TraceRing> gain = columnRing();
    FakePortsWindow ed{kParams, std::size(kParams), kHidden, "window-shows"};
    ed.look.build = [&](ui::WidgetRoot& root) {
        StageSettings* settings = &ed.context.settings.settings.stage;
        auto* stage = root.make<ui::Stage>(root, Rect{300, 80, 400, 200}, settings);
        stage->addTrace(std::make_unique<ui::WaveformTrace>(*waveform));
        stage->addTrace(std::make_unique<ui::GainTrace>(*gain, 24.0f));
        root.make<ui::Knob>(ed.context.parameters, kLevel, Rect{40, 100, 120, ui::Knob::kHeight});
    };
    int written = 0;
    // Sound in bursts, so that every frame finds the display moved.
    auto audio = [&] {
        for (int i = 0; i < 12; ++i, ++written) {
            const float v = (written / 8) % 2 ? 0.7f : 0.14f;
            writeEntry(*waveform, {-v, v, -1.0});
            writeEntry(*gain, {v * 10.0f - 3.0f, v * 10.0f - 3.0f, -1.0});
        }
    };
    EditorWindow& w = ed.open(1100, 800);

    struct Case {
        const char* what;
        std::function<void()> change;
    };
    const Case cases[] = {
        {"the display moving", [] {}},
        {"a knob a host moved", [&] { ed.context.parameters.setParameter(kLevel, 0.6); }},
        {"a new size", [&] {
             ed.context.settings.setZoom(1.25);
             w.setZoom(1.25);
         }},
        {"the display moving at the new size", [] {}},
    };
    for (const Case& c : cases) {
        c.change();
        for (int i = 0; i < 4; ++i) {
            audio();
            const FrameImage frame = ed.nextFrame();
            ed.parent->pump();
            std::string where;
            EXPECT_EQ(differingPixels(*ed.parent, frame, where), 0)
                << c.what << ", frame " << i << ": the window does not show the frame, such as at" << where;
        }
    }
    EXPECT_GT(w.partialFrameCount(), 4) << "frames redrew the moving display alone";
}

} // namespace
} // namespace kit::test
