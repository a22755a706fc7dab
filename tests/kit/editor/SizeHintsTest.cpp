// The editor window's X11 size hints, which hosts copy onto their own windows: a resizable
// product gives its minimum at the current zoom and no maximum; one that is not resizable
// gives no limits at all.
#include <gtest/gtest.h>

#include "kit/editor/GuiExtension.h"
#include "tests/host/TestHost.h"
#include "tests/host/X11Window.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test {
namespace {

const ProductDefinition kWithEditor = withEditor(kTestDefinition, editorWindowSupport(), nullptr);

struct HintsSeen {
    X11Window::SizeHints hints;
    bool ok = false;
};

HintsSeen hintsOf(TestProduct& p, double zoom) {
    HintsSeen seen;
    X11Window parent(1400, 1000);
    if (!parent.valid()) return seen;
    p.editorFrame().setZoom(zoom);
    const auto* gui = static_cast<const clap_plugin_gui*>(p.extension(CLAP_EXT_GUI));
    if (!gui->create(p.clapPlugin(), CLAP_WINDOW_API_X11, false)) return seen;
    if (gui->set_parent(p.clapPlugin(), parent.clapWindow()) && gui->show(p.clapPlugin())) {
        parent.pump();
        const auto children = parent.children();
        if (children.size() == 1) {
            seen.hints = parent.sizeHints(children[0]);
            seen.ok = true;
        }
    }
    pinGraphicsDrivers(); // while the driver is loaded, so the leak checker can name its allocations
    gui->destroy(p.clapPlugin());
    return seen;
}

TEST(SizeHints, AResizableEditorGivesItsMinimumAndNoMaximum) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    for (double zoom : {1.0, 2.0}) {
        TestHost host;
        TestProduct p(host.clapHost(), true, kWithEditor); // 400 x 300, no smaller
        const HintsSeen seen = hintsOf(p, zoom);
        ASSERT_TRUE(seen.ok);
        ASSERT_TRUE(seen.hints.present);
        EXPECT_EQ(seen.hints.minWidth, static_cast<int>(400 * zoom)) << zoom;
        EXPECT_EQ(seen.hints.minHeight, static_cast<int>(300 * zoom)) << zoom;
        EXPECT_EQ(seen.hints.maxWidth, 0) << zoom;
        EXPECT_EQ(seen.hints.maxHeight, 0) << zoom;
    }
}

TEST(SizeHints, AFixedSizeEditorGivesNoLimits) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    TestHost host;
    TestProduct p(host.clapHost(), false, kWithEditor);
    const HintsSeen seen = hintsOf(p, 1.0);
    ASSERT_TRUE(seen.ok);
    EXPECT_EQ(seen.hints.minWidth, 0);
    EXPECT_EQ(seen.hints.maxWidth, 0);
    EXPECT_EQ(seen.hints.maxHeight, 0);
}

TEST(SizeHints, AZoomChangeOnAnOpenEditorMovesTheMinimum) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    TestHost host;
    TestProduct p(host.clapHost(), true, kWithEditor);
    X11Window parent(1400, 1000);
    ASSERT_TRUE(parent.valid());
    const auto* gui = static_cast<const clap_plugin_gui*>(p.extension(CLAP_EXT_GUI));
    ASSERT_TRUE(gui->create(p.clapPlugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(gui->set_parent(p.clapPlugin(), parent.clapWindow()));
    ASSERT_TRUE(gui->show(p.clapPlugin()));
    p.editorFrame().setZoom(1.5);
    p.editor()->tick(); // the window's requests reach the server with its next events
    parent.pump();
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    const X11Window::SizeHints hints = parent.sizeHints(children[0]);
    EXPECT_EQ(hints.minWidth, 600);
    EXPECT_EQ(hints.minHeight, 450);
    EXPECT_EQ(hints.maxWidth, 0);
    pinGraphicsDrivers();
    gui->destroy(p.clapPlugin());
}

} // namespace
} // namespace kit::test
