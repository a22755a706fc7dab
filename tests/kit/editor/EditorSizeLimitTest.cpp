// Sizes a state text stores beyond reason: the setting keeps what was read, the window uses
// at most kMaxEditorSide logical units per side and treats NaN and infinities as absent.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/GuiExtension.h"
#include "kit/state/EditorSize.h"
#include "tests/host/TestHost.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test {
namespace {

const ProductDefinition kWithEditor = withEditor(kTestDefinition, editorWindowSupport(), nullptr);

using Pixels = std::pair<std::uint32_t, std::uint32_t>;

// The largest size a host can ask for, 4294967295 pixels, to show that fitting does not overflow.
constexpr std::uint32_t kMost = std::numeric_limits<std::uint32_t>::max();

// Returns the saved state from the width line to its end, so the comparisons also require the two
// size lines to come last. Without a width line the whole state is returned and appears in the
// failure message.
std::string sizeLines(const Plugin& p) {
    const std::string s = p.saveState();
    const auto at = s.find("ui.width=");
    return at == std::string::npos ? s : s.substr(at);
}

Pixels windowSize(const Plugin& p) {
    const PixelSize s = p.editor()->size();
    return {s.width, s.height};
}

TEST(EditorSizeLimit, StoredSideNarrowsWithinFloatRange) {
    const double inf = std::numeric_limits<double>::infinity();
    const float most = std::numeric_limits<float>::max();
    EXPECT_EQ(storedEditorSide(1e10), 1e10f);
    EXPECT_EQ(storedEditorSide(1e30), 1e30f);
    // A finite double too large for a float becomes the largest finite float, about 3.4e38, with
    // its sign kept. An infinity passes through, so the two stay distinguishable.
    EXPECT_EQ(storedEditorSide(1e300), most);
    EXPECT_EQ(storedEditorSide(-1e300), -most);
    EXPECT_EQ(storedEditorSide(inf), std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(storedEditorSide(std::nan(""))));
    // The second argument is the fallback. 1e10 is cut to the limit, 4095.5 passes unchanged, and
    // infinity or NaN gives the fallback.
    EXPECT_EQ(usableEditorSide(1e10f, 400.0f), kMaxEditorSide);
    EXPECT_EQ(usableEditorSide(4095.5f, 400.0f), 4095.5f);
    EXPECT_EQ(usableEditorSide(-std::numeric_limits<float>::infinity(), 400.0f), 400.0f);
    EXPECT_EQ(usableEditorSide(std::nanf(""), 300.0f), 300.0f);
}

TEST(EditorSizeLimit, StateKeepsWhatWasReadAndTheWindowUsesASaneSize) {
    struct Case {
        const char* lines;     // ui.width and ui.height as a state text gives them
        const char* saved;     // the size lines saved back
        Pixels window;         // the window opened at zoom 1 (the product's default is 400 x 300)
    };
    // 1e30 comes back with more digits because the side is held as a float, and the nearest float
    // prints as 1.0000000150474662e+30. A NaN height is kept beside its width, but a NaN width
    // drops the pair: the stored 500 goes too, and both sides are saved as the default 400 x 300.
    const Case cases[] = {
        {"ui.width=1e10\nui.height=1e10\n", "ui.width=10000000000\nui.height=10000000000\n", {4096, 4096}},
        {"ui.width=1e30\nui.height=500\n", "ui.width=1.0000000150474662e+30\nui.height=500\n", {4096, 500}},
        {"ui.width=1e300\nui.height=500\n", "ui.width=3.4028234663852886e+38\nui.height=500\n", {4096, 500}},
        {"ui.width=inf\nui.height=500\n", "ui.width=inf\nui.height=500\n", {400, 500}},
        {"ui.width=700\nui.height=nan\n", "ui.width=700\nui.height=nan\n", {700, 300}},
        {"ui.width=700\nui.height=-inf\n", "ui.width=700\nui.height=-inf\n", {700, 300}},
        {"ui.width=nan\nui.height=500\n", "ui.width=400\nui.height=300\n", {400, 300}},
        {"ui.width=4096\nui.height=4097\n", "ui.width=4096\nui.height=4097\n", {4096, 4096}},
    };
    for (const Case& c : cases) {
        // A fresh product for each case, so no size carries over from the one before.
        TestProduct p(nullptr, true, kWithEditor);
            ASSERT_TRUE(p.loadState(std::string("kit-state 1\n") + c.lines)) << c.lines;
        EXPECT_EQ(sizeLines(p), c.saved) << c.lines;
        ASSERT_TRUE(p.createEditor());
        EXPECT_EQ(windowSize(p), c.window) << c.lines;
        // Opening the editor changes nothing stored.
        EXPECT_EQ(sizeLines(p), c.saved) << c.lines;
        p.closeEditor();
    }
}

// The limit is in logical units, so the largest pixel size grows with the zoom: 2048 per side at
// 0.5 and 12288 at 3.
TEST(EditorSizeLimit, HostSizesAreFittedToTheLimitAtEveryZoom) {
    for (const double zoom : {0.5, 1.15, 3.0}) {
        TestProduct p(nullptr, true, kWithEditor);
        p.editorFrame().setZoom(zoom);
        ASSERT_TRUE(p.createEditor());
        Editor& e = *p.editor();
        const std::uint32_t most = pixelLength(kMaxEditorSide, zoom);
        // adjustSize answers the nearest size that fits, while setSize refuses what does not fit,
        // even by a single pixel.
        const PixelSize fitted = e.adjustSize({kMost, kMost});
        EXPECT_EQ(fitted.width, most) << zoom;
        EXPECT_EQ(fitted.height, most) << zoom;
        EXPECT_FALSE(e.setSize({kMost, kMost})) << zoom;
        EXPECT_FALSE(e.setSize({most + 1, most})) << zoom;
        EXPECT_TRUE(e.setSize({most, most})) << zoom;
        // The extra unit allows for rounding to whole pixels: at zoom 1.15 one pixel is about 0.87
        // logical units.
        EXPECT_LE(p.editorFrame().editorSize().width, kMaxEditorSide + 1.0f) << zoom;
        p.closeEditor();
    }
}

TEST(EditorSizeLimit, RestoredHugeSizeReachesTheHostLimited) {
    for (const bool accept : {true, false}) {
        TestHost host;
        host.acceptResize = accept;
        TestProduct p(host.clapHost(), true, kWithEditor);
            // The editor is open before the state is loaded, so the new size has to go to the host
            // as a request.
            ASSERT_TRUE(p.createEditor());
        ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=2\nui.width=1e10\nui.height=inf\n"));
        ASSERT_FALSE(host.resizeRequests.empty());
        // Width 1e10 is limited to 4096, which is 8192 pixels at zoom 2. The infinite height
        // counts as absent, so the default 300 gives 600.
        EXPECT_EQ(host.resizeRequests.back(), Pixels(8192, 600)) << accept;
        // A host that declines leaves the logical size at the default 400 x 300, but the loaded
        // zoom still applies, hence 800 x 600.
        EXPECT_EQ(windowSize(p), accept ? Pixels(8192, 600) : Pixels(800, 600)) << accept;
        // Whether the window took the limited size or not, the setting stays as read.
        EXPECT_EQ(sizeLines(p), "ui.width=10000000000\nui.height=inf\n") << accept;
        p.closeEditor();
        ASSERT_TRUE(p.createEditor());
        // A new window starts from the stored setting, so it gets the limited size even where the
        // host declined the earlier request.
        EXPECT_EQ(windowSize(p), Pixels(8192, 600)) << accept;
        p.closeEditor();
    }
}

} // namespace
} // namespace kit::test
