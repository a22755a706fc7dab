// Snapter's editor in a VST3 view embedded in an X11 window of the test's own, ticked
// through the frame's run loop; one frame is captured and checked.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "tests/host/Vst3Host.h"
#include "tests/host/X11Window.h"
#include "tests/support/ScopedEnv.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kit::test::vst3 {
namespace {

Vst3Module& snapter() {
    static Vst3Module m(KIT_SNAPTER_MODULE);
    return m;
}

class SnapterVst3Editor : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    }
    void TearDown() override { pinGraphicsDrivers(); }
};

TEST_F(SnapterVst3Editor, EmbedsAndDrawsThroughTheRunLoop) {
    const auto dir = freshDirectory("kit-vst3-editor", "frames");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.valid());
    IPlugView* view = p.controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultTrue);
    EXPECT_EQ(view->canResize(), kResultTrue);
    ViewRect size;
    ASSERT_EQ(view->getSize(&size), kResultOk);
    EXPECT_EQ(size.getWidth(), 880);
    EXPECT_EQ(size.getHeight(), 600);
    PlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    EXPECT_EQ(frame.timers.size(), 2u) << "the editor's 16 ms timer and the adapter's tick";
    X11Window parent(1000, 700);
    ASSERT_TRUE(parent.valid());
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent.window()), kPlatformTypeX11EmbedWindowID), kResultOk);
    for (int i = 0; i < 4; ++i) {
        parent.pump();
        frame.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    pinGraphicsDrivers(); // while the editor's OpenGL drivers are loaded
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    unsigned w = 0, h = 0;
    ASSERT_TRUE(parent.childSize(children[0], w, h));
    EXPECT_EQ(w, 880u);
    EXPECT_EQ(h, 600u);

    // A resize from the host reaches the editor.
    ViewRect bigger(0, 0, 960, 640);
    EXPECT_EQ(view->checkSizeConstraint(&bigger), kResultTrue);
    EXPECT_EQ(view->onSize(&bigger), kResultTrue);
    ViewRect below(0, 0, 500, 300);
    ASSERT_EQ(view->checkSizeConstraint(&below), kResultTrue);
    EXPECT_EQ(below.getWidth(), 880);
    EXPECT_EQ(below.getHeight(), 520);

    EXPECT_EQ(view->removed(), kResultOk);
    EXPECT_EQ(frame.timers.size(), 1u);
    view->setFrame(nullptr);
    EXPECT_TRUE(frame.timers.empty());
    view->release();
    parent.pump();
    EXPECT_TRUE(parent.children().empty());

    const auto first = dir / "frame-00001.png";
    ASSERT_TRUE(std::filesystem::exists(first));
    int pw = 0, ph = 0, n = 0;
    unsigned char* px = stbi_load(first.c_str(), &pw, &ph, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(pw, 880);
    EXPECT_EQ(ph, 600);
    const unsigned char* q = px + (static_cast<std::size_t>(5) * pw + 5) * 4;
    EXPECT_EQ(q[0], 18);
    EXPECT_EQ(q[1], 17);
    EXPECT_EQ(q[2], 16);
    EXPECT_EQ(q[3], 255);
    stbi_image_free(px);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kit::test::vst3
