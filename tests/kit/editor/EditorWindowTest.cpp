// The editor window in process, under an X server: redraw rules, zoom, the snapshot
// files and the thread that draws.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "tests/support/ScopedEnv.h"
#include "kit/editor/EditorWindow.h"
#include "kit/editor/GuiExtension.h"
#include "kit/glyph/Mark.h"
#include "kit/plugin/Plugin.h"
#include "kit/widgets/chrome/Header.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/host/X11Window.h"
#include "tests/kit/support/EmbeddedEditorTest.h"
#include "tests/host/FrameImage.h"
#include "tests/kit/support/TestBrand.h"

#include <X11/Xlib.h>


namespace kit::test {
namespace {

// The ids differ from the array positions, so mixing up an id and an index would not go unnoticed.
const std::array<ParamSpec, 2> kParams{{
    {.id = 7, .key = "a", .name = "A", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
    {.id = 9, .key = "b", .name = "B", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
}};

const clap_plugin_descriptor kDescriptor{kClapVersion, "test.editor", "Editor Test", "Quorvik", "", "", "", "0.1", "",
                                         nullptr};

// A horizontal line in fractions of the mark's square, from x = 0.1 to 0.9 at half height. In the
// 256-pixel logo it runs from 32 + 0.1 x 192 = 51.2 to 32 + 0.9 x 192 = 204.8.
const glyph::MarkCommand kMark[] = {{0, 0.1f, 0.5f, 0, 0, 0, 0}, {1, 0.9f, 0.5f, 0, 0, 0, 0}};

const Brand kBrand = testBrand(kLavender, {kMark, 2});
const ProductDefinition kProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kBrand, .editor = editorWindowSupport()};
// Differs from kProduct in the brand alone, so what the Acme test sees change comes from the
// brand.
const ProductDefinition kAcmeProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kAcmeBrand, .editor = editorWindowSupport()};

// What the spy widget saw. The counters are atomic so that they stay correct even if drawing
// happened on another thread, which is the case one test looks for. The main thread is the one
// that constructs the log, so a log has to be made on the test's own thread.
struct DrawLog {
    std::atomic<int> draws{0};
    std::atomic<int> elsewhere{0};
    std::thread::id main = std::this_thread::get_id();
    bool animating = false;
};

// Records the input it receives and counts its frames without painting anything, so pixels read
// from a frame come from the editor itself. Tests switch its keys flag and the log's animating
// flag to change what it tells the window.
class SpyWidget final : public ui::Widget {
public:
    SpyWidget(ui::Rect r, DrawLog& log) : Widget(r), log_(log) {}
    void press(ui::Point p, bool fine) override {
        ++presses;
        lastPress = p;
        lastFine = fine;
    }
    void doubleClick() override { ++doubleClicks; }
    void release() override { ++releases; }
    bool wantsKeys() const override { return keys; }
    bool keys = false;
    int presses = 0;
    int doubleClicks = 0;
    int releases = 0;
    ui::Point lastPress;
    bool lastFine = false;
    void draw(NVGcontext*) override {
        ++log_.draws;
        // Counts frames drawn away from the thread that made the log; the audio test requires this
        // to stay 0.
        if (std::this_thread::get_id() != log_.main) ++log_.elsewhere;
    }
    bool isAnimating() const override { return log_.animating; }
    ui::HelpText help() const override { return {"Spy", "Counts its frames.", true}; }

private:
    DrawLog& log_;
};

// A resizable stereo pass-through whose editor holds one spy. Tests steer it through layoutKey and
// read builds to tell a rebuild from a mere redraw.
class EditorPlugin final : public Plugin {
public:
    explicit EditorPlugin(DrawLog& log, const ProductDefinition& product = kProduct)
        : Plugin(nullptr, product), log_(log) {}
    void prepare(double) override {}
    void processBlock(ProcessBlock& b) override {
        // Assumes two input and two output channels, as the audio test supplies.
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < b.frames; ++i) b.outputs[c][i] = b.inputs[c][i];
    }
    Size defaultEditorSize() const override { return {400.0f, 300.0f}; }
    Size minimumEditorSize() const override { return {200.0f, 100.0f}; }
    bool isResizable() const override { return true; }
    std::int32_t editorLayoutKey() const override { return layoutKey; }
    void buildEditor(ui::WidgetRoot& root) override {
        ++builds;
        // The root owns the widget. Each build replaces it, so spy has to be read again after a
        // rebuild rather than kept in a local pointer.
        spy = root.make<SpyWidget>(ui::Rect{100, 100, 50, 50}, log_);
    }

    SpyWidget* spy = nullptr;

    // Returned as the editor's layout key; a changed value makes the window rebuild its widgets on
    // a later tick.
    int layoutKey = 0;
    int builds = 0;

private:
    DrawLog& log_;
};

// Fixes the prefix for this file's directories. The call is qualified because the plain name would
// find this function again.
std::filesystem::path freshDirectory(const char* name) { return kit::test::freshDirectory("kit-editor", name); }

// A file that cannot be opened gives an empty string, so a missing file fails the comparison in
// the test.
std::string textOf(const std::string& path) {
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// Joins the plug-in under test to the embedding helpers of the base class. The log is declared
// before the plug-in because the plug-in keeps a reference to it: it is built first and destroyed
// last.
class EditorWindowTest : public EmbeddedEditorTest {
protected:
    Plugin& product() override { return plugin; }

    DrawLog log;
    EditorPlugin plugin{log};
};

TEST_F(EditorWindowTest, IdleEditorDrawsNothingUntilAParameterChanges) {
    EditorWindow& w = open();
    settle(w);
    ASSERT_GE(w.frameCount(), 1);
    // The baseline is taken after the opening frames have died down, so later counts show only
    // what the test caused.
    const int settled = w.frameCount();
    // About a second of host timer ticks with nothing changing.
    for (int i = 0; i < 60; ++i) {
        ticks(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(14));
    }
    EXPECT_EQ(w.frameCount(), settled);
    plugin.params().setValue(9, 0.5);
    // Three ticks but exactly one more frame: the change asks for a single redraw and the
    // remaining ticks find nothing to do.
    ticks(3);
    EXPECT_EQ(w.frameCount(), settled + 1);
    // Hidden, nothing is drawn even when something changed.
    w.hide();
    // Differs from the 0.5 set above, so it is a real change and only the hidden state can hold
    // the frame back.
    plugin.params().setValue(9, 0.25);
    ticks(3);
    EXPECT_EQ(w.frameCount(), settled + 1);
}

TEST_F(EditorWindowTest, AnimatingWidgetKeepsDrawing) {
    EditorWindow& w = open();
    settle(w);
    const int settled = w.frameCount();
    log.animating = true;
    // Nothing else changes here, so the frames come from the animation alone. Five of twelve ticks
    // is enough, which leaves room for ticks that draw nothing.
    ticks(12);
    EXPECT_GE(w.frameCount(), settled + 5);
}

TEST_F(EditorWindowTest, ZoomScalesThePixelSizeAndKeepsTheLogicalSize) {
    const auto dir = freshDirectory("zoom");
    // Set before the editor opens, so that the first frame is already written to the directory.
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    plugin.editorFrame().editorSettings().zoom = 1.5;
    EditorWindow& w = open();
    // 400 x 300 logical units at zoom 1.5 make 600 x 450 pixels.
    EXPECT_EQ(w.size().width, 600u);
    EXPECT_EQ(w.size().height, 450u);
    settle(w);
    const FrameImage img = loadFrame(dir / "frame-00001.png");
    // The frame file holds real pixels, so it has the zoomed size and not the logical one.
    ASSERT_EQ(img.width, 600);
    ASSERT_EQ(img.height, 450);
    const unsigned char* bg = img.at(20, 20);
    EXPECT_EQ(bg[0], 18);
    EXPECT_EQ(bg[1], 17);
    EXPECT_EQ(bg[2], 16);
    EXPECT_EQ(bg[3], 255);
    w.setZoom(2.0);
    EXPECT_EQ(w.size().width, 800u);
    // Zooming an open window changes its pixels only: widgets still see a root 400 units wide.
    EXPECT_EQ(w.root().size().x, 400.0f);
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWindowTest, HelpModeDimsTheEditorUnderTheHeader) {
    const auto dir = freshDirectory("help");
    ScopedEnv help("KIT_SHOT_HELP", (dir / "help.png").string());
    EditorWindow& w = open();
    settle(w);
    w.root().helpMode = true;
    for (int i = 0; i < 3; ++i) {
        // Setting helpMode directly is followed by real value changes (0.1, 0.2, 0.3), so that
        // frames are drawn with the overlay showing.
        plugin.params().setValue(7, 0.1 * (i + 1));
        ticks(2);
    }
    const FrameImage img = loadFrame(dir / "help.png");
    ASSERT_EQ(img.width, 400);
    // Row 10 lies inside the 48-unit header and keeps its plain background. Row 250 is below it,
    // where the same background of 18 is darkened to about 10.
    const unsigned char* header = img.at(390, 10);
    EXPECT_EQ(header[0], 18);
    const unsigned char* dimmed = img.at(390, 250);
    // One step of tolerance absorbs rounding in the blending.
    EXPECT_NEAR(dimmed[0], 10, 1);
    EXPECT_NEAR(dimmed[1], 9, 1);
    EXPECT_NEAR(dimmed[2], 9, 1);
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWindowTest, LayoutChangeRebuildsAndIsPhotographedTwice) {
    const auto dir = freshDirectory("layout");
    ScopedEnv env("KIT_SHOT_LAYOUT", (dir / "layout.png").string());
    EditorWindow& w = open();
    settle(w);
    EXPECT_EQ(plugin.builds, 1);
    plugin.layoutKey = 3;
    // Read before the layout change is noticed, so the frame that follows the rebuild counts as
    // number 1.
    const int first = w.frameCount();
    ticks(3);
    EXPECT_EQ(plugin.builds, 2);
    ASSERT_TRUE(std::filesystem::exists(dir / "layout.png"));
    // Removing the first picture lets the file's return prove that a second one was written.
    std::filesystem::remove(dir / "layout.png");
    auto drawUntil = [&](int frames) {
        for (int i = 0; w.frameCount() - first < frames && i < 400; ++i) {
            // Alternates between 0 and 1 so that each tick brings a real change and a new frame.
            // The cap of 400 turns keeps a window that stops drawing from hanging the test.
            plugin.params().setValue(7, (i % 2) ? 1.0 : 0.0);
            ticks(1);
        }
        ASSERT_EQ(w.frameCount() - first, frames);
    };
    // The second picture is due at the 40th frame after the change, so at 39 the file must still
    // be absent.
    drawUntil(39);
    EXPECT_FALSE(std::filesystem::exists(dir / "layout.png"));
    drawUntil(40);
    EXPECT_TRUE(std::filesystem::exists(dir / "layout.png"));
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWindowTest, NewSizeRebuildsTheWidgetsAndIsPhotographedOnce) {
    const auto dir = freshDirectory("resized");
    const auto shot = dir / "resized.png";
    ScopedEnv env("KIT_SHOT_RESIZED", shot.string());
    EditorWindow& w = open();
    settle(w);
    EXPECT_FALSE(std::filesystem::exists(shot));
    // The current size changes nothing.
    EXPECT_TRUE(w.setSize({400, 300}));
    EXPECT_EQ(plugin.builds, 1);
    // Refused because 150 is below the plug-in's minimum width of 200; the size and the widgets
    // stay as they are.
    EXPECT_FALSE(w.setSize({150, 300}));
    EXPECT_TRUE(w.setSize({500, 350}));
    EXPECT_TRUE(w.setSize({520, 360}));
    // One build from opening and one for each of the two accepted new sizes. The unchanged size
    // and the refused one add none.
    EXPECT_EQ(plugin.builds, 3);
    EXPECT_EQ(plugin.editorFrame().editorSize().width, 520.0f);
    ticks(3);
    // Both sizes were set before a tick could draw, so the picture shows the last of them.
    const FrameImage img = loadFrame(shot);
    EXPECT_EQ(img.width, 520);
    EXPECT_EQ(img.height, 360);
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWindowTest, WindowEventsReachTheWidgetsInLogicalUnits) {
    plugin.editorFrame().editorSettings().zoom = 2.0;
    EditorWindow& w = open();
    settle(w);
    const auto children = parent->children();
    // The editor must be the only child, since its window id is taken from this list.
    ASSERT_EQ(children.size(), 1u);
    const unsigned long child = children[0];
    // (250, 260) pixels at zoom 2 is (125, 130) in the editor, inside the spy.
    parent->sendButton(child, true, 1, 250, 260, ShiftMask);
    ticks(2);
    ASSERT_EQ(plugin.spy->presses, 1);
    EXPECT_FLOAT_EQ(plugin.spy->lastPress.x, 125.0f);
    EXPECT_FLOAT_EQ(plugin.spy->lastPress.y, 130.0f);
    // The shift key held during the press arrives as the widget's fine flag.
    EXPECT_TRUE(plugin.spy->lastFine);
    // A press opens a change bracket in the history and the release closes it, so the depth is 1
    // while the button is held.
    EXPECT_EQ(plugin.history().changeDepth(), 1u);
    parent->sendButton(child, false, 1, 250, 260);
    ticks(2);
    EXPECT_EQ(plugin.spy->releases, 1);
    EXPECT_EQ(plugin.history().changeDepth(), 0u);
    // A quick second click on the same spot is a double click; a third is a click again.
    parent->sendButton(child, true, 1, 252, 262);
    parent->sendButton(child, false, 1, 252, 262);
    // The press two lines up came 2 pixels, or 1 logical unit, from the first click and completed
    // the double click. This one starts a new click, so presses ends at 2 and not 3.
    parent->sendButton(child, true, 1, 252, 262);
    parent->sendButton(child, false, 1, 252, 262);
    ticks(3);
    EXPECT_EQ(plugin.spy->doubleClicks, 1);
    EXPECT_EQ(plugin.spy->presses, 2);
    // Middle and right presses do not reach the widget.
    parent->sendButton(child, true, 2, 250, 260);
    parent->sendButton(child, true, 3, 250, 260);
    ticks(2);
    EXPECT_EQ(plugin.spy->presses, 2);
    EXPECT_EQ(plugin.spy->doubleClicks, 1);
}

TEST_F(EditorWindowTest, HeaderComesFirstAndFollowsEveryRebuild) {
    EditorWindow& w = open();
    // Fetches the widget list anew on each call, because a rebuild replaces the widgets and older
    // pointers no longer hold. It also checks that the spy comes last, and gives null if the first
    // widget is not a header.
    auto headerOf = [&]() -> const ui::Header* {
        const auto& widgets = w.root().widgets();
        // Without factory presets: the header and the product's own widgets only.
        EXPECT_EQ(widgets.size(), 2u);
        EXPECT_EQ(widgets.back().get(), plugin.spy);
        return dynamic_cast<const ui::Header*>(widgets.front().get());
    };
    const ui::Header* header = headerOf();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->rect().width, 400.0f);
    EXPECT_EQ(header->rect().height, 48.0f);
    // Accepting a new size rebuilds at once, so the header can be checked without a tick.
    ASSERT_TRUE(w.setSize({520, 360}));
    header = headerOf();
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->rect().width, 520.0f);
    plugin.layoutKey = 1;
    // A changed layout key is noticed on a tick, unlike the size above.
    ticks(1);
    ASSERT_NE(headerOf(), nullptr);
}

TEST_F(EditorWindowTest, ZoomButtonRescalesTheWindowAndKeepsTheWidgets) {
    EditorWindow& w = open();
    settle(w);
    const unsigned long child = parent->children().at(0);
    // The zoom button spans 328 to 384 across and 8 to 40 down at zoom 1.
    parent->sendButton(child, true, 1, 350, 20);
    parent->sendButton(child, false, 1, 350, 20);
    ticks(3);
    EXPECT_EQ(plugin.editorFrame().editorSettings().zoom, 1.5);
    EXPECT_EQ(w.size().width, 600u);
    EXPECT_EQ(w.size().height, 450u);
    // The widgets are kept across a zoom, so there has been only the build from opening.
    EXPECT_EQ(plugin.builds, 1);
    // At zoom 1.5 the same button is at 1.5 times the pixels; the next step is 2. The same
    // logical spot clicked again at once would be a double click.
    std::this_thread::sleep_for(std::chrono::milliseconds(400));
    // Logical (350, 20) at zoom 1.5 is pixel (525, 30).
    parent->sendButton(child, true, 1, 525, 30);
    parent->sendButton(child, false, 1, 525, 30);
    ticks(3);
    EXPECT_EQ(plugin.editorFrame().editorSettings().zoom, 2.0);
    EXPECT_EQ(w.size().width, 800u);
    // Zoom is a view setting, so changing it leaves no undo step behind.
    EXPECT_EQ(plugin.history().live().undoCount(), 0u);
}

TEST_F(EditorWindowTest, GripDragAsksForASizeAndSendsNothingToWidgets) {
    EditorWindow& w = open();
    settle(w);
    const unsigned long child = parent->children().at(0);
    // The press lands 5 units inside the bottom right corner of the 400 x 300 editor, on the grip.
    // The motion then asks for 100 more in each direction.
    parent->sendButton(child, true, 1, 395, 295);
    parent->sendMotion(child, 495, 395, Button1Mask);
    ticks(3);
    // Without a host that agrees, the size stays; the press opened no change bracket.
    EXPECT_EQ(w.size().width, 400u);
    EXPECT_EQ(plugin.history().changeDepth(), 0u);
    // The release belongs to the drag as well, so it must not reach a widget either.
    parent->sendButton(child, false, 1, 495, 395);
    ticks(2);
    EXPECT_EQ(plugin.spy->presses, 0);
    EXPECT_EQ(plugin.spy->releases, 0);
}

TEST_F(EditorWindowTest, KeyboardFocusIsTakenOnlyWhileNeededAndThenGivenBack) {
    EditorWindow& w = open();
    settle(w);
    const unsigned long child = parent->children().at(0);
    // The point is inside the spy, which spans 100 to 150 both ways. It does not want keys yet, so
    // the click must leave the focus alone.
    parent->sendButton(child, true, 1, 120, 120);
    parent->sendButton(child, false, 1, 120, 120);
    ticks(2);
    parent->pump();
    EXPECT_NE(parent->focusWindow(), child);
    plugin.spy->keys = true;
    parent->sendButton(child, true, 1, 130, 130);
    ticks(2);
    parent->pump();
    // The focus is asked for on the parent's connection, so this is the server's view and not the
    // editor's own belief.
    EXPECT_EQ(parent->focusWindow(), child);
    // Cleared before the release, so that handling the release finds no need for keys and hands
    // the focus to the parent window.
    plugin.spy->keys = false;
    parent->sendButton(child, false, 1, 130, 130);
    ticks(2);
    parent->pump();
    EXPECT_EQ(parent->focusWindow(), parent->window());
    (void)w;
}

TEST_F(EditorWindowTest, SeventyFifthFrameIsWrittenOnce) {
    const auto dir = freshDirectory("shot");
    const auto shot = dir / "shot.png";
    ScopedEnv env("KIT_SHOT", shot.string());
    EditorWindow& w = open();
    settle(w);
    for (int i = 0; w.frameCount() < 74 && i < 400; ++i) {
        plugin.params().setValue(7, (i % 2) ? 1.0 : 0.0);
        ticks(1);
    }
    // Requires exactly 74, since the next frame has to be the one that is written.
    ASSERT_EQ(w.frameCount(), 74);
    EXPECT_FALSE(std::filesystem::exists(shot));
    // Neither of the two values used in the loop, so it is a change whichever came last.
    plugin.params().setValue(7, 0.5);
    ticks(2);
    ASSERT_EQ(w.frameCount(), 75);
    EXPECT_EQ(loadFrame(shot).width, 400);
    testing::internal::CaptureStdout();
    plugin.closeEditor();
    // rfind with position 0 finds the text only at the very start, so this checks that closing
    // prints the frame count first.
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind("   frames: ", 0), 0u);
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWindowTest, LogoIsWrittenAsSvgAndStraightAlphaPngs) {
    const auto dir = freshDirectory("logo");
    const std::string base = (dir / "mark").string();
    ScopedEnv env("KIT_SHOT_LOGO", base);
    EditorWindow& w = open();
    settle(w);
    // 0xD4BDFF is the accent the lavender test brand is expected to bring.
    EXPECT_EQ(textOf(base + ".svg"), glyph::markSvg({kMark, 2}, 0xD4BDFF));

    const FrameImage png = loadFrame(base + ".png");
    ASSERT_EQ(png.width, 256);
    ASSERT_EQ(png.height, 256);
    // The line runs at y = 32 + 0.5 x 192 = 128 from x = 51 to 205.
    const unsigned char* core = png.at(128, 128);
    EXPECT_EQ(core[3], 255);
    EXPECT_NEAR(core[0], 0xD4, 2);
    EXPECT_NEAR(core[1], 0xBD, 2);
    EXPECT_NEAR(core[2], 0xFF, 2);
    // In the halo the colour stays the accent's; only alpha falls off.
    const unsigned char* halo = png.at(128, 128 - 24);
    EXPECT_GT(halo[3], 0);
    EXPECT_LT(halo[3], 255);
    EXPECT_NEAR(halo[0], 0xD4, 12);
    EXPECT_NEAR(halo[2], 0xFF, 12);
    const unsigned char* empty = png.at(5, 5);
    EXPECT_EQ(empty[3], 0);

    // The second file shows the mark on a dark background, so even its corner is opaque, where the
    // first file's corner is fully transparent.
    const FrameImage dark = loadFrame(base + "-dark.png");
    ASSERT_EQ(dark.width, 256);
    const unsigned char* corner = dark.at(5, 5);
    EXPECT_EQ(corner[0], 5);
    EXPECT_EQ(corner[3], 255);
    EXPECT_EQ(dark.at(128, 128)[3], 255);
    (void)w;
    std::filesystem::remove_all(dir);
}

// Another maker's brand, shown as the test brand is: its credit in the help overlay, its
// palette in every frame and its mark in the logo files.
class AcmeEditorWindowTest : public EmbeddedEditorTest {
protected:
    Plugin& product() override { return plugin; }

    DrawLog log;
    EditorPlugin plugin{log, kAcmeProduct};
};

TEST_F(AcmeEditorWindowTest, ShowsTheBrandsCreditPaletteAndMark) {
    const auto dir = freshDirectory("acme");
    const std::string base = (dir / "mark").string();
    ScopedEnv env("KIT_SHOT_LOGO", base);
    EditorWindow& w = open();
    settle(w);
    EXPECT_EQ(w.root().creditText, "Acme tools for tests");
    // Compares addresses: the current palette has to be the brand's own object, not one with equal
    // colours.
    EXPECT_EQ(ui::currentPalette, &kAcmeBrand.palette);
    EXPECT_EQ(textOf(base + ".svg"), glyph::markSvg(kAcmeBrand.mark, kAcmeBrand.palette.accent));
    std::filesystem::remove_all(dir);
}

TEST_F(EditorWindowTest, DrawingStaysOnTheMainThreadWhileAudioRuns) {
    // Activation comes before the audio thread starts, because processing is only allowed on an
    // active plug-in.
    ASSERT_TRUE(plugin.activate(48000.0));
    std::atomic<bool> stop{false};
    std::atomic<int> blocks{0};
    std::thread audio([&] {
        std::vector<float> in(128, 0.25f);
        std::vector<float> outL(128);
        std::vector<float> outR(128);
        // Both input channels share one buffer, which is only read; the outputs need one each.
        float* inCh[2] = {in.data(), in.data()};
        float* outCh[2] = {outL.data(), outR.data()};
        clap_audio_buffer inBuf{inCh, nullptr, 2, 0, 0};
        clap_audio_buffer outBuf{outCh, nullptr, 2, 0, 0};
        clap_process p{};
        // In CLAP, -1 says that the host has no steady time to give.
        p.steady_time = -1;
        p.frames_count = 128;
        p.audio_inputs = &inBuf;
        p.audio_inputs_count = 1;
        p.audio_outputs = &outBuf;
        p.audio_outputs_count = 1;
        while (!stop.load()) {
            plugin.process(&p);
            ++blocks;
        }
    });
    EditorWindow& w = open();
    settle(w);
    for (int i = 0; i < 5; ++i) {
        // Goes through the plug-in's edits, as a user's change would, so values travel towards the
        // audio thread while frames are drawn.
        plugin.edits().setParameter(7, 0.2 * i);
        ticks(2);
    }
    // The editor closes while blocks are still being processed, so its teardown is covered too.
    plugin.closeEditor();
    while (blocks.load() < 10) std::this_thread::yield();
    stop = true;
    // The thread uses locals of this test by reference, so it has to end before they go out of
    // scope.
    audio.join();
    // Without at least one draw the zero checked next would prove nothing.
    EXPECT_GT(log.draws.load(), 0);
    EXPECT_EQ(log.elsewhere.load(), 0);
    (void)w;
}

} // namespace
} // namespace kit::test
