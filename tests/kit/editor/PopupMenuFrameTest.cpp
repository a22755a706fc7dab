// A parameter's context menu in a real editor window under an X server: the frames show its
// panel, the row under the pointer lights up, and a click on the reset acts and closes it.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/GuiExtension.h"
#include "kit/plugin/Plugin.h"
#include "kit/widgets/controls/ParameterMenu.h"
#include "kit/ui/PopupMenu.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/host/X11Window.h"
#include "tests/kit/support/EmbeddedEditorTest.h"
#include "tests/support/ScopedEnv.h"
#include "tests/host/FrameImage.h"
#include "tests/kit/support/TestBrand.h"

#include <X11/Xlib.h>


namespace kit::test {
namespace {

// Opens a 400 x 300 editor with one parameter, brings up that parameter's menu and follows it by
// reading pixels from the PNG frames the editor writes to a directory. Input goes in as X events
// sent to the editor's child window; each following frame is awaited, loaded by its number and
// compared with expected colours. The directory has to be named in the environment before the
// window opens, and the base fixture closes the window before the directory is removed.
const std::array<ParamSpec, 1> kParams{{
    {.id = 7, .key = "depth", .name = "Depth", .kind = ParamKind::Percent, .min = 0, .max = 100, .defaultValue = 25},
}};

const clap_plugin_descriptor kDescriptor{kClapVersion, "test.menu", "Menu Test", "Quorvik", "", "", "", "0.1", "",
                                         nullptr};

const Brand kBrand = testBrand(kLavender);
const ProductDefinition kProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kBrand, .editor = editorWindowSupport()};

class MenuPlugin final : public Plugin {
public:
    MenuPlugin() : Plugin(nullptr, kProduct) {}
    void prepare(double) override {}
    void processBlock(ProcessBlock&) override {}
    Size defaultEditorSize() const override { return {400.0f, 300.0f}; }
    void buildEditor(ui::WidgetRoot&) override {}
};

// Allows each channel to be off by one, which leaves room for rounding in the drawing.
void expectRgb(Rgb got, Rgb want, const char* what) {
    EXPECT_NEAR(got.r, want.r, 1) << what;
    EXPECT_NEAR(got.g, want.g, 1) << what;
    EXPECT_NEAR(got.b, want.b, 1) << what;
}

class PopupMenuFrameTest : public EmbeddedEditorTest {
protected:
    Plugin& product() override { return plugin; }
    // The editor is closed first, then its frames are deleted. An empty dir means the test never
    // chose one, and nothing is removed.
    void TearDown() override {
        EmbeddedEditorTest::TearDown();
        if (!dir.empty()) std::filesystem::remove_all(dir);
    }
    EditorWindow& open() {
        EditorWindow& w = EmbeddedEditorTest::open();
        settle(w);
        return w;
    }
    // Ticks until the editor has drawn another frame, and returns it.
    FrameImage nextFrame(EditorWindow& w) {
        // Waits for the count to pass its present value, then reads it again for the name: count 7
        // gives frame-00007.png.
        waitForFrame(w, w.frameCount());
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", w.frameCount());
        return loadFrame(dir / name);
    }

    MenuPlugin plugin;
    std::filesystem::path dir;
};

TEST_F(PopupMenuFrameTest, MenuIsDrawnLitUnderThePointerAndActsOnAClick) {
    dir = freshDirectory("kit-editor", "menu");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    EditorWindow& w = open();
    // Moves the value off its default of 25, so that the reset has something to undo.
    plugin.edits().setParameter(7, 80);

    ASSERT_TRUE(ui::openParameterMenu(w.root(), plugin.editorPorts().parameters, 7, {100, 40}));
    const unsigned long child = parent->children().at(0);
    // The point (30, 30) lies outside the panel, so the row is still unlit in this frame.
    parent->sendMotion(child, 30, 30); // any event marks the editor for a redraw
    FrameImage img = nextFrame(w);
    // A width of 400 shows that one unit is one pixel, which lets the checks below use layout
    // coordinates directly.
    ASSERT_EQ(img.width, 400);
    const auto& panel = static_cast<ui::PopupMenu*>(w.root().popup())->panels().at(0);
    ASSERT_EQ(panel.itemRects.size(), 1u);
    // The panel starts at the x asked for. It spans 100 to 250 across and 40 to 76 down; a margin
    // of 5 on each side leaves the row 140 x 26.
    EXPECT_FLOAT_EQ(panel.x, 100);
    EXPECT_FLOAT_EQ(panel.w, 150);
    EXPECT_FLOAT_EQ(panel.h, 36);

    // Row (105, 45, 140, 26): its right end holds no text.
    expectRgb(img.rgb(235, 58), {5, 5, 5}, "the panel's well");
    expectRgb(img.rgb(300, 150), {18, 17, 16}, "the editor beside it");
    // Takes the strongest red value in the label's area, so the check does not depend on where
    // single glyphs fall.
    int brightest = 0;
    for (int y = 50; y < 66; ++y)
        for (int x = 116; x < 200; ++x) brightest = std::max(brightest, img.rgb(x, y).r);
    EXPECT_GT(brightest, 180) << "the label \"Reset to 25 %\" in bright text";

    parent->sendMotion(child, 150, 58);
    img = nextFrame(w);
    expectRgb(img.rgb(235, 58), {0x26, 0x20, 0x32}, "the hovered row in lavender's dim accent");
    expectRgb(img.rgb(105, 58), {0xD4, 0xBD, 0xFF}, "the accent bar at its left edge");

    parent->sendButton(child, true, 1, 150, 58);
    parent->sendButton(child, false, 1, 150, 58);
    ticks(3);
    EXPECT_EQ(w.root().popup(), nullptr);
    // Back from 80 to the default. One undo step is expected, although the value was written
    // twice.
    EXPECT_EQ(plugin.params().getValue(7), 25.0);
    EXPECT_EQ(plugin.history().live().undoCount(), 1u);
    parent->sendMotion(child, 150, 58);
    img = nextFrame(w);
    // The same pixel has now been the panel's well, the lit row and, with the menu gone, the plain
    // background.
    expectRgb(img.rgb(235, 58), {18, 17, 16}, "closed");
}

} // namespace
} // namespace kit::test
