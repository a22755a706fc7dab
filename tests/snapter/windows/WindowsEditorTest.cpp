// Snapter's editor on Windows, embedded in a Win32 window of the test's own: through CLAP with
// the host's timer, and through VST3, where the adapter's own Win32 timers drive it. Frames
// are captured by the snapshot tool and their pixels checked.
#include <gtest/gtest.h>

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "tests/host/Vst3Host.h"
#include "tests/host/Win32Window.h"
#include "tests/snapter/module/SnapterModule.h"
#include "tests/support/ModuleUnderTest.h"
#include "tests/support/ScopedEnv.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kit::test {
namespace {

struct Rgb {
    int r, g, b;
    bool within(Rgb o, int tolerance) const {
        return std::abs(r - o.r) <= tolerance && std::abs(g - o.g) <= tolerance && std::abs(b - o.b) <= tolerance;
    }
};

struct Image {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    Rgb at(int x, int y) const {
        const unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
        return {p[0], p[1], p[2]};
    }
    bool any(int x0, int y0, int x1, int y1, Rgb want, int tolerance) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (at(x, y).within(want, tolerance)) return true;
        return false;
    }
};

Image load(const std::filesystem::path& path) {
    Image img;
    int n = 0;
    unsigned char* px = stbi_load(path.string().c_str(), &img.width, &img.height, &n, 4);
    if (!px) return {};
    img.rgba.assign(px, px + static_cast<std::size_t>(img.width) * img.height * 4);
    stbi_image_free(px);
    return img;
}

constexpr Rgb kBackground{18, 17, 16};
constexpr Rgb kPanel{27, 25, 23};
constexpr Rgb kAccent{0xD4, 0xBD, 0xFF};
constexpr Rgb kKeyFace{42, 39, 36};

// The default picture at zoom 1: the same pixels the Linux editor tests check.
void expectDefaultPicture(const Image& img) {
    ASSERT_EQ(img.width, 880);
    ASSERT_EQ(img.height, 600);
    EXPECT_TRUE(img.at(8, 300).within(kBackground, 0));
    EXPECT_TRUE(img.at(440, 392).within(kBackground, 0));
    for (const auto& [x, y] : {std::pair{16, 64}, {16, 400}, {440, 400}, {696, 400}})
        EXPECT_TRUE(img.at(x + 4, y + 30).within(kPanel, 1)) << "field at " << x << "," << y;
    EXPECT_TRUE(img.any(17, 28, 24, 33, kAccent, 3)) << "the mark";
    EXPECT_TRUE(img.at(86, 517).within(kKeyFace, 1)) << "the Attack knob";
}

std::size_t framesIn(const std::filesystem::path& dir) {
    std::size_t n = 0;
    for (const auto& e : std::filesystem::directory_iterator(dir)) n += e.path().extension() == ".png";
    return n;
}

TEST(WindowsEditor, OffersOnlyAnEmbeddedWin32Window) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const auto* gui = p.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    ASSERT_NE(gui, nullptr);
    EXPECT_TRUE(gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_WIN32, false));
    EXPECT_FALSE(gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_WIN32, true));
    EXPECT_FALSE(gui->is_api_supported(p.plugin(), CLAP_WINDOW_API_X11, false));
    const char* api = nullptr;
    bool floating = true;
    ASSERT_TRUE(gui->get_preferred_api(p.plugin(), &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_WIN32);
    EXPECT_FALSE(floating);
}

TEST(WindowsEditor, DrawsTheDefaultFrameThroughTheHostsTimer) {
    const auto dir = freshDirectory("kit-win-editor", "clap");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const auto* gui = p.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    const auto* timer = p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
    Win32Window parent(1000, 700);
    ASSERT_TRUE(parent.valid());
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_WIN32, false));
    ASSERT_EQ(host.registeredTimers.size(), 1u);
    ASSERT_TRUE(gui->set_parent(p.plugin(), parent.clapWindow()));
    // Showing leaves the keyboard with the host: its shortcuts keep working.
    SetFocus(static_cast<HWND>(parent.window()));
    ASSERT_TRUE(gui->show(p.plugin()));
    EXPECT_EQ(GetFocus(), static_cast<HWND>(parent.window()));
    for (int i = 0; i < 3; ++i) {
        parent.pump();
        timer->on_timer(p.plugin(), host.registeredTimers.back());
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    RECT r{};
    ASSERT_TRUE(GetClientRect(static_cast<HWND>(children[0]), &r));
    EXPECT_EQ(r.right - r.left, 880);
    EXPECT_EQ(r.bottom - r.top, 600);
    gui->destroy(p.plugin());
    EXPECT_EQ(host.unregisteredTimers, host.registeredTimers);
    parent.pump();
    EXPECT_TRUE(parent.children().empty());
    expectDefaultPicture(load(dir / "frame-00002.png"));
    std::filesystem::remove_all(dir);
}

TEST(WindowsEditor, TheVst3AdaptersOwnTimersDriveTheEditor) {
    using namespace kit::test::vst3;
    static Vst3Module module(kit::test::moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
    ASSERT_TRUE(module.loaded()) << module.error();
    const auto dir = freshDirectory("kit-win-editor", "vst3");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    Vst3Plugin p(module);
    ASSERT_TRUE(p.valid());
    IPlugView* view = p.controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeHWND), kResultTrue);
    EXPECT_EQ(view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID), kResultFalse);
    PlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    Win32Window parent(1000, 700);
    ASSERT_TRUE(parent.valid());
    ASSERT_EQ(view->attached(parent.window(), kPlatformTypeHWND), kResultOk);
    // Only the thread's message loop runs: every frame past the first paint comes from the
    // timer the editor registered with the adapter.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (framesIn(dir) < 6 && std::chrono::steady_clock::now() < until) {
        frame.tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    EXPECT_GE(framesIn(dir), 6u);
    EXPECT_EQ(parent.children().size(), 1u);
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    view->release();
    parent.pump();
    EXPECT_TRUE(parent.children().empty());
    expectDefaultPicture(load(dir / "frame-00002.png"));
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kit::test
