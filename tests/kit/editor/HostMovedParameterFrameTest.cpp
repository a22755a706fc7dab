// A parameter a host moves (automation, with the sound running) redraws only the widgets that
// show it: the frame after it is partial, and shows what a whole frame of the same state shows.
// What the widgets cannot place still redraws the whole window: a parameter no widget shows,
// and a new preset name or A/B slot, which a host's state load may change without moving any
// parameter. Guards against automation redrawing the whole editor every frame, and against a
// partial frame that leaves a stale value, name or slot on screen.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>

#include "kit/widgets/controls/Knob.h"
#include "kit/widgets/controls/Toggles.h"
#include "tests/kit/support/FakePortsWindow.h"

namespace kit::test {
namespace {

using ui::Rect;

enum : std::uint32_t { kLevel = 0, kDrive = 1, kLoud = 2, kBright = 3, kHidden = 4 };

const ParamSpec kParams[] = {
    {.id = kLevel, .key = "level", .name = "Level", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kDrive, .key = "drive", .name = "Drive", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kLoud, .key = "loud", .name = "Loud", .kind = ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kBright, .key = "bright", .name = "Bright", .kind = ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kHidden, .key = "hidden", .name = "Hidden", .kind = ParamKind::Plain, .min = 0, .max = 1e6,
     .defaultValue = 0},
};

int differingPixels(const FrameImage& a, const FrameImage& b) {
    if (a.width != b.width || a.height != b.height) return -1;
    int differ = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const unsigned char* p = a.at(x, y);
            const unsigned char* q = b.at(x, y);
            if (p[0] != q[0] || p[1] != q[1] || p[2] != q[2]) ++differ;
        }
    return differ;
}

TEST(HostMovedParameterFrameTest, RedrawsOnlyWhatShowsItAndWholeWhatNoWidgetPlaces) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    FakePortsWindow ed{kParams, std::size(kParams), kHidden, "host-moved"};
    ed.look.build = [&](ui::WidgetRoot& root) {
        root.make<ui::Knob>(ed.context.parameters, kLevel, Rect{40, 100, 120, ui::Knob::kHeight});
        root.make<ui::Knob>(ed.context.parameters, kDrive, Rect{200, 100, 120, ui::Knob::kHeight});
        root.make<ui::Toggles>(ed.context.parameters, Rect{360, 100, 240, 32},
                               std::vector<std::uint32_t>{kLoud, kBright});
    };
    // With presets, so that the window has its preset bar.
    ed.context.presets.entries = {{"Soft", "Basic", false}, {"Thump", "Kick", false}};
    EditorWindow& w = ed.open();

    struct Case {
        const char* what;
        std::function<void()> change;
        bool partial;
        bool visible = true;
    };
    const Case cases[] = {
        {"a knob's parameter", [&] { ed.context.parameters.setParameter(kLevel, 0.7); }, true},
        {"two knobs' parameters", [&] {
             ed.context.parameters.setParameter(kLevel, 0.2);
             ed.context.parameters.setParameter(kDrive, 0.9);
         }, true},
        // The second of two keys, which the pointer has never been over.
        {"a toggle's parameter", [&] { ed.context.parameters.setParameter(kBright, 1.0); }, true},
        {"the parameter no widget shows",
         [&] { ed.context.parameters.setParameter(kHidden, ed.context.parameters.params().getValue(kHidden) + 1.0); },
         false, false},
        {"the preset's name", [&] { ed.context.presets.preset = "Thump"; }, false},
        {"the live A/B slot", [&] { ed.context.history.bIsLive = !ed.context.history.bIsLive; }, false},
    };
    for (const Case& c : cases) {
        const FrameImage before = ed.wholeFrame();
        c.change();
        const int partial = w.partialFrameCount();
        const FrameImage shown = ed.nextFrame();
        EXPECT_EQ(w.partialFrameCount(), partial + (c.partial ? 1 : 0)) << c.what << ": the kind of frame";
        if (c.visible) {
            EXPECT_GT(differingPixels(shown, before), 0) << c.what << ": the change is drawn";
        }
        EXPECT_EQ(differingPixels(shown, ed.wholeFrame()), 0) << c.what << ": a whole frame shows the same";
    }
}

} // namespace
} // namespace kit::test
