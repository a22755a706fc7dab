// The live display does the coming frame's work while the host waits for its next tick: the
// tick that asks for a frame has the display read the data that has arrived and light its
// traces on threads of its own, and the frame then only shows the light. Guards against that
// work falling back onto the host's tick (the trace is lit on the main thread), and against
// the reading taking whatever arrives while it runs, which would make what a frame shows
// depend on the moment a thread woke: data written after the tick shows one frame later.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/kit/support/FakePortsWindow.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::Rect;

enum : std::uint32_t { kHidden = 0 };
const ParamSpec kParams[] = {
    {.id = kHidden, .key = "hidden", .name = "Hidden", .kind = ParamKind::Plain, .min = 0, .max = 1e6,
     .defaultValue = 0},
};

constexpr Rect kDisplay{100, 100, 400, 200};

// A trace that always has something to show and notes the thread it was last lit on. While
// held, its next reading waits until the test lets it go on (or a second has passed): the
// traces after it read only then.
class ThreadNotingTrace final : public ui::Trace {
public:
    void advance(double) override {
        if (!held.exchange(false)) return;
        std::unique_lock<std::mutex> lock(mutex);
        gone.wait_for(lock, std::chrono::seconds(1), [this] { return released; });
    }
    void release() {
        {
            std::lock_guard<std::mutex> lock(mutex);
            released = true;
        }
        gone.notify_all();
    }
    void noteArrived() override {}
    bool isLive() const override { return true; }
    double movedSeconds() const override { return 0.0; }
    void lightLive(ui::TraceLight&, Rect, float) override { litOn = std::this_thread::get_id(); }
    void drawPersistent(NVGcontext*, Rect, float) override {}
    bool drawsPersistent() const override { return false; }

    std::atomic<std::thread::id> litOn{};
    std::atomic<bool> held{false};

private:
    std::mutex mutex;
    std::condition_variable gone;
    bool released = false;
};

bool lavender(Rgb c) { return c.b > 40 && c.b - c.r > 8; }

class ReadAheadTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
        ed.look.build = [this](ui::WidgetRoot& root) {
            auto* stage = root.make<ui::Stage>(root, kDisplay, &ed.context.settings.settings.stage);
            noting = static_cast<ThreadNotingTrace*>(stage->addTrace(std::make_unique<ThreadNotingTrace>()));
            stage->addTrace(std::make_unique<ui::WaveformTrace>(*waveform));
        };
    }

    std::unique_ptr<TraceRing> waveform = columnRing();
    ThreadNotingTrace* noting = nullptr;
    FakePortsWindow ed{kParams, std::size(kParams), kHidden, "read-ahead"};
};

TEST_F(ReadAheadTest, TheTickAskingForAFrameReadsAndLightsItOffTheMainThread) {
    // Silence with the transport running: the display keeps moving.
    writeEntry(*waveform, {0.0f, 0.0f, 1.0}, 1024);
    ed.open(700, 500);
    for (int i = 0; i < 3; ++i) ed.nextFrame();
    EXPECT_NE(noting->litOn.load(), std::this_thread::get_id()) << "the light was made on the host's tick";

    // The newest columns are at the display's right edge.
    const int x0 = static_cast<int>(kDisplay.x + kDisplay.width) - 30, x1 = static_cast<int>(kDisplay.x + kDisplay.width) - 4;
    const int y0 = static_cast<int>(kDisplay.y) + 20, y1 = static_cast<int>(kDisplay.y + kDisplay.height) - 20;
    auto loud = [&](const FrameImage& img) { return img.any(x0, y0, x1, y1, lavender); };
    ASSERT_FALSE(loud(ed.lastFrame()));
    // Written after the tick that asked for the next frame, while its reading is under way:
    // that frame does not show it, the one after does.
    noting->held = true;
    ed.nextFrame();
    writeEntry(*waveform, {-0.9f, 0.9f, 1.0}, 8);
    noting->release();
    EXPECT_FALSE(loud(ed.nextFrame())) << "the frame took data that arrived after it was asked for";
    EXPECT_TRUE(loud(ed.nextFrame())) << "the frame after it shows the data";
}

} // namespace
} // namespace kit::test
