// Every path from a logical size to pixels rounds the same way: at zoom 1.15 an editor 880
// units wide is 1012 pixels (880 x 1.15 is 1011.999... in double), wherever it is asked.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/GuiExtension.h"
#include "kit/plugin/Plugin.h"
#include "kit/state/EditorSize.h"
#include "tests/host/TestHost.h"
#include "tests/host/X11Window.h"
#include "tests/support/ScopedEnv.h"
#include "tests/kit/support/TestBrand.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kit::test {
namespace {

using Pixels = std::pair<std::uint32_t, std::uint32_t>;

const std::array<ParamSpec, 1> kParams{{
    {.id = 0, .key = "a", .name = "A", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
}};

const clap_plugin_descriptor kDescriptor{kClapVersion, "test.pixels", "Pixel Test", "Quorvik", "", "", "", "0.1", "",
                                         nullptr};

const ProductDefinition kProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kTestBrand, .editor = editorWindowSupport()};

// Resizable, 880 x 600 by default and at least 880 x 520 unless a test lowers the minimum.
class WidePlugin final : public Plugin {
public:
    explicit WidePlugin(const clap_host* host) : Plugin(host, kProduct) {}
    void prepare(double) override {}
    void processBlock(ProcessBlock&) override {}
    Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    Size minimumEditorSize() const override { return minimum; }
    bool isResizable() const override { return true; }
    void buildEditor(ui::WidgetRoot&) override {}

    Size minimum{880.0f, 520.0f};
};

const clap_plugin_gui* guiOf(const Plugin& p) { return static_cast<const clap_plugin_gui*>(p.extension(CLAP_EXT_GUI)); }

Pixels hostSize(const Plugin& p) {
    Pixels s{0, 0};
    EXPECT_TRUE(guiOf(p)->get_size(p.clapPlugin(), &s.first, &s.second));
    return s;
}

TEST(PixelLength, RoundsHalfAwayFromZeroAndStaysInRange) {
    struct Case {
        double logical, zoom;
        std::uint32_t pixels;
    };
    const Case cases[] = {
        {880, 1.15, 1012}, {600, 1.15, 690}, {520, 1.15, 598}, {1.5, 1.0, 2}, {2.5, 1.0, 3}, {0.49, 1.0, 0},
        {-3, 1.0, 0},      {0, 3.0, 0},      {1e300, 3.0, 4294967295u},     {4294967295.0, 1.0, 4294967295u},
    };
    for (const Case& c : cases) EXPECT_EQ(pixelLength(c.logical, c.zoom), c.pixels) << c.logical << " x " << c.zoom;
    EXPECT_EQ(pixelLength(std::nan(""), 1.0), 0u);
}

TEST(PixelSize, EveryPathGivesTheRoundedSizeAtZoom115) {
    TestHost host;
    WidePlugin p(host.clapHost());
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=1.15\n"));
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_TRUE(gui->create(p.clapPlugin(), CLAP_WINDOW_API_X11, false));
    // The window's own size and the host's view of it.
    EXPECT_EQ(p.editor()->size().width, 1012u);
    EXPECT_EQ(hostSize(p), Pixels(1012, 690));
    // The minimum, fitted by adjust_size and enforced by set_size.
    Pixels asked{100, 100};
    ASSERT_TRUE(gui->adjust_size(p.clapPlugin(), &asked.first, &asked.second));
    EXPECT_EQ(asked, Pixels(1012, 598));
    EXPECT_FALSE(gui->set_size(p.clapPlugin(), 1011, 690));
    EXPECT_TRUE(gui->set_size(p.clapPlugin(), 1012, 690));
    // The host's scale is not used: the size stays.
    EXPECT_FALSE(gui->set_scale(p.clapPlugin(), 2.0));
    EXPECT_EQ(hostSize(p), Pixels(1012, 690));
    // A zoom change asks the host for the new size.
    p.editorFrame().setZoom(1.0);
    p.editorFrame().setZoom(1.15);
    ASSERT_FALSE(host.resizeRequests.empty());
    EXPECT_EQ(host.resizeRequests.back(), Pixels(1012, 690));
    // A restored size is offered to the host in pixels, and the host then sees it.
    ASSERT_TRUE(p.loadState("kit-state 1\nui.width=1000\nui.height=600\n"));
    EXPECT_EQ(host.resizeRequests.back(), Pixels(1150, 690));
    // With a lower minimum, so that fitting cannot hide the restored size's own rounding.
    p.minimum = {400.0f, 300.0f};
    ASSERT_TRUE(p.loadState("kit-state 1\nui.width=880\nui.height=600\n"));
    EXPECT_EQ(host.resizeRequests.back(), Pixels(1012, 690));
    EXPECT_EQ(hostSize(p), Pixels(1012, 690));
    gui->destroy(p.clapPlugin());
    // Reopened at the stored size.
    ASSERT_TRUE(gui->create(p.clapPlugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(hostSize(p), Pixels(1012, 690));
    gui->destroy(p.clapPlugin());
}

TEST(PixelSize, SnapshotFramesHaveTheRoundedSize) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    const auto dir = freshDirectory("kit-pixels", "frames");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    TestHost host;
    WidePlugin p(host.clapHost());
    p.editorFrame().setZoom(1.15);
    X11Window parent(1100, 800);
    ASSERT_TRUE(parent.valid());
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_TRUE(gui->create(p.clapPlugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_parent(p.clapPlugin(), parent.clapWindow()));
    ASSERT_TRUE(gui->show(p.clapPlugin()));
    const auto first = dir / "frame-00001.png";
    for (int i = 0; i < 200 && !std::filesystem::exists(first); ++i) {
        parent.pump();
        p.editor()->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    pinGraphicsDrivers();
    gui->destroy(p.clapPlugin());
    int w = 0;
    int h = 0;
    int n = 0;
    unsigned char* px = stbi_load(first.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    stbi_image_free(px);
    EXPECT_EQ(w, 1012);
    EXPECT_EQ(h, 690);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kit::test
