// Frames that redraw only the moving display over the picture the canvas keeps, compared pixel
// for pixel with a whole frame of the same state drawn next (no new data in between, so the
// display shows the same): with a menu or the help overlay open over the moving display, after
// a knob changed and only the display moved since, once a dip of the gain has scrolled away
// (the light shrinks from below), and the kept picture itself at a zoom whose pixels do not
// fall on whole units. Both frames are drawn by the same code from the same state on the same
// renderer, so any difference is a region drawn wrongly or not at all; they must match to one
// level of a channel, no more (llvmpipe was seen to round a few pixels of a knob's arc one
// level apart when a region is redrawn).
// And what the window shows, as the X server has it, is the frame drawn: after frames that
// redraw only the moving display, after one that redraws a knob a host moved, and at a new
// size, where the window system gives the window a new back buffer. Where the back buffer is
// shown in parts, this guards against a part drawn and never shown, and against drawing at a
// new size into the back buffer of the old one; run again through the canvas (KIT_CANVAS), it
// guards the copy and swap of window systems that cannot show parts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "kit/widgets/controls/Knob.h"
#include "kit/widgets/controls/ParameterMenu.h"
#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/StageControls.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/host/FrameReading.h"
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

// The display, its middle (0 dB) at y = 180, and a knob beside it. The display's edges fall
// between pixels at zoom 1.15.
constexpr Rect kDisplay{301, 81, 398, 198};
constexpr Rect kKnob{40, 100, 120, ui::Knob::kHeight};

// Lavender light rather than the grid's and the numbers' greys.
bool lavender(Rgb c) { return c.b > 40 && c.b - c.r > 8; }

class PartialFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
        ed.look.build = [this](ui::WidgetRoot& root) {
            StageSettings* settings = &ed.context.settings.settings.stage;
            auto* stage = root.make<ui::Stage>(root, kDisplay, settings);
            stage->addTrace(std::make_unique<ui::WaveformTrace>(*waveform));
            stage->addTrace(std::make_unique<ui::GainTrace>(*gain, 24.0f));
            root.make<ui::StageControls>(kDisplay, settings)->backdrop = true;
            root.make<ui::Knob>(ed.context.parameters, kLevel, kKnob);
        };
    }
    // Sound in bursts, so the picture visibly moves as columns arrive: a band, a line that
    // rises above 0 dB (glowing) and falls below it (shading the display).
    void audio(int entries) {
        for (int i = 0; i < entries; ++i, ++written_) {
            const float v = (written_ / 8) % 2 ? 0.7f : 0.14f;
            writeEntry(*waveform, {-v, v, -1.0});
            writeEntry(*gain, {v * 10.0f - 3.0f, v * 10.0f - 3.0f, -1.0});
        }
    }
    // Frames with the display moving (by move, or by the bursts of sound) until one is drawn
    // over the kept picture; that one. The display reads its data ahead of a frame, at the
    // tick before, so the frame after the last move is the one that shows it: it is drawn
    // from data no newer than the whole frame after it.
    FrameImage partialFrame(const std::function<void()>& move = {}) {
        for (int i = 0; i < 20; ++i) {
            if (move)
                move();
            else
                audio(12);
            ed.nextFrame();
            const int before = ed.window->partialFrameCount();
            FrameImage shown = ed.nextFrame();
            if (ed.window->partialFrameCount() > before) return shown;
        }
        ADD_FAILURE() << "no frame redrew the display alone";
        return ed.lastFrame();
    }
    // The next frame with the display moving, whatever kind of frame it turns out to be.
    FrameImage movingFrame() {
        audio(12);
        return ed.nextFrame();
    }
    // The pixels where the window and the frame differ, or -1 if their sizes do.
    int differFromWindow(const FrameImage& frame, std::string& where) const {
        const std::vector<unsigned long> children = ed.parent->children();
        int width = 0, height = 0;
        std::vector<unsigned char> shown;
        if (children.empty() || !ed.parent->childPixels(children.front(), width, height, shown)) return -1;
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
    static void expectSame(const FrameImage& shown, const FrameImage& whole, const std::string& what) {
        ASSERT_EQ(shown.width, whole.width) << what;
        ASSERT_EQ(shown.height, whole.height) << what;
        int differ = 0;
        std::string where;
        for (int y = 0; y < shown.height; ++y)
            for (int x = 0; x < shown.width; ++x) {
                const unsigned char* a = shown.at(x, y);
                const unsigned char* b = whole.at(x, y);
                if (std::abs(a[0] - b[0]) <= 1 && std::abs(a[1] - b[1]) <= 1 && std::abs(a[2] - b[2]) <= 1) continue;
                if (++differ <= 4)
                    where += " (" + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(a[0]) + " " +
                             std::to_string(a[1]) + " " + std::to_string(a[2]) + " for " + std::to_string(b[0]) + " " +
                             std::to_string(b[1]) + " " + std::to_string(b[2]) + ")";
            }
        EXPECT_EQ(differ, 0) << what << ": pixels that differ from a whole frame of the same state, such as" << where;
    }

    std::unique_ptr<TraceRing> waveform = columnRing();
    std::unique_ptr<TraceRing> gain = columnRing();
    FakePortsWindow ed{kParams, std::size(kParams), kHidden, "partial"};

private:
    int written_ = 0;
};

TEST_F(PartialFrameTest, EachFrameOfTheMovingDisplayShowsWhatAWholeFrameShows) {
    audio(1024);
    EditorWindow& w = ed.open(1100, 800);
    ui::WidgetRoot& root = w.root();

    // Silence while the transport runs, which keeps the display moving, with the gain at db.
    auto columns = [&](int n, float db) {
        writeEntry(*waveform, {0.0f, 0.0f, 1.0}, n);
        writeEntry(*gain, {db, db, -1.0}, n);
    };
    // Below the 0 dB line, where a dip of the gain to -12 dB lights the line at y = 229.5.
    const PixelBox below{static_cast<int>(kDisplay.x) + 2, 186, static_cast<int>(kDisplay.x + kDisplay.width) - 2,
                         static_cast<int>(kDisplay.y + kDisplay.height) - 2};
    auto litBelow = [&](const FrameImage& img) { return img.any(below.x0, below.y0, below.x1, below.y1, lavender); };
    // The frame that shows the second, once the display has read it.
    auto twoMovingFrames = [&] {
        movingFrame();
        movingFrame();
        return ed.nextFrame();
    };
    // The light of a dip, once it has scrolled away: frames enough for every picture the
    // display keeps of its light to have held the dip, then four seconds at 0 dB, after
    // which nothing is lit below the flat line.
    // Each frame shows what was written before the frame before it.
    auto afterTheDip = [&] {
        ed.nextFrame();
        for (int i = 0; i < 3; ++i) {
            columns(1, 0.0f);
            EXPECT_TRUE(litBelow(ed.nextFrame())) << "the dip is drawn, frame " << i;
        }
        columns(1100, 0.0f);
        ed.nextFrame();
        for (int i = 0; i < 3; ++i) {
            columns(1, 0.0f);
            EXPECT_FALSE(litBelow(ed.nextFrame())) << "frame " << i << " after the dip";
        }
        return partialFrame([&] { columns(1, 0.0f); });
    };
    // 880 x 600 at 1.15 is 1012 x 690 pixels, and no edge of the display lies on a pixel's.
    auto zoom = [&](double z) {
        ed.context.settings.setZoom(z);
        w.setZoom(z);
    };

    struct Case {
        const char* what;
        std::function<void()> before; // what changes before the display moves on
        std::function<FrameImage()> frame;
        std::function<void()> after;
    };
    const Case cases[] = {
        {"the kept picture", [] {}, [&] { return partialFrame(); }, [] {}},
        {"a knob changed, then the display alone moved",
         [&] { ed.context.parameters.setParameter(kLevel, 0.7); }, [&] { return partialFrame(); }, [] {}},
        {"a menu open over the moving display",
         [&] { ASSERT_TRUE(ui::openParameterMenu(root, ed.context.parameters, kLevel, {kDisplay.x + 60, kDisplay.y + 40})); },
         twoMovingFrames, [&] { root.closePopup(); }},
        {"help shown over the moving display", [&] { root.helpMode = true; }, twoMovingFrames,
         [&] { root.leaveHelp(); }},
        {"the light shrinking from below when a dip of the gain ends",
         [&] {
             columns(600, 0.0f);
             columns(200, -12.0f);
             columns(224, 0.0f);
         },
         afterTheDip, [&] { audio(1024); }},
        {"the kept picture at zoom 1.15", [&] { zoom(1.15); }, [&] { return partialFrame(); }, [&] { zoom(1.0); }},
    };
    for (const Case& c : cases) {
        ed.wholeFrame();
        c.before();
        const FrameImage shown = c.frame();
        expectSame(shown, ed.wholeFrame(), c.what);
        c.after();
    }
}

TEST_F(PartialFrameTest, TheWindowShowsEachFrameDrawnPartialOrWholeAtAnySize) {
    audio(1024);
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
    const int partial = w.partialFrameCount();
    for (const Case& c : cases) {
        c.change();
        for (int i = 0; i < 4; ++i) {
            const FrameImage frame = movingFrame();
            ed.parent->pump();
            std::string where;
            EXPECT_EQ(differFromWindow(frame, where), 0)
                << c.what << ", frame " << i << ": the window does not show the frame, such as at" << where;
        }
    }
    EXPECT_GT(w.partialFrameCount(), partial + 4) << "frames redrew the moving display alone";
}

} // namespace
} // namespace kit::test
