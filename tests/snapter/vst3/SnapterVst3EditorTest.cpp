// Snapter's editor in a VST3 view embedded in an X11 window of the test's own, ticked
// through the frame's run loop; one frame is captured and checked.
#include <gtest/gtest.h>

#include <X11/X.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <utility>
#include <vector>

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

// The editor's view embedded in a window of the test's own, ticked through the frame's run
// loop as a host's timer would; removed again at the end.
struct EmbeddedEditor {
    explicit EmbeddedEditor(Vst3Plugin& p) : view(p.controller->createView(ViewType::kEditor)), parent(1000, 700) {
        if (!view || view->setFrame(&frame) != kResultOk || !parent.valid()) return;
        if (view->attached(reinterpret_cast<void*>(parent.window()), kPlatformTypeX11EmbedWindowID) != kResultOk) return;
        attached = true;
        turns(3);
        const auto children = parent.children();
        if (children.size() == 1) editor = children[0];
    }
    ~EmbeddedEditor() {
        if (!view) return;
        if (attached) {
            EXPECT_EQ(view->removed(), kResultOk);
        }
        view->setFrame(nullptr);
        view->release();
    }
    bool valid() const { return editor != 0; }
    void turns(int n) {
        for (int i = 0; i < n; ++i) {
            parent.pump();
            frame.tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
    }
    void click(int x, int y) {
        parent.sendButton(editor, true, 1, x, y);
        parent.sendButton(editor, false, 1, x, y);
    }

    IPlugView* view;
    PlugFrame frame;
    X11Window parent;
    bool attached = false;
    unsigned long editor = 0;
};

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

// A knob dragged and Lookahead switched on in the embedded editor, in a host that answers a
// restart as Ardour does: the handler hears each gesture on the main thread as the run loop
// hands the window's events to the editor, with no block processed at all; the restart for
// the new latency follows at the adapter's tick, never from inside an edit.
TEST_F(SnapterVst3Editor, EditsReachTheHandlerAsTheyAreMade) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.valid());
    p.behaveLikeArdour();
    // Every handler call made while the host is inside its answer to an edit is counted.
    p.handler.onEdit = [](const ComponentHandler::Edit&) {};
    ASSERT_TRUE(p.start(48000, 512));
    EmbeddedEditor e(p);
    ASSERT_TRUE(e.valid());
    X11Window& parent = e.parent;
    const unsigned long editor = e.editor;
    const ParamID attack = p.paramId("Attack");
    const ParamID lookahead = p.paramId("Lookahead");

    // Attack dragged up from its knob.
    parent.sendButton(editor, true, 1, 86, 510);
    parent.sendMotion(editor, 86, 490, Button1Mask);
    parent.sendMotion(editor, 86, 470, Button1Mask);
    parent.sendButton(editor, false, 1, 86, 470);
    e.turns(3);
    const auto& edits = p.handler.edits;
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front(), (ComponentHandler::Edit{'b', attack, 0}));
    EXPECT_EQ(edits.back(), (ComponentHandler::Edit{'e', attack, 0}));
    double previous = 0.0;
    for (std::size_t i = 1; i + 1 < edits.size(); ++i) {
        EXPECT_EQ(edits[i].kind, 'v');
        EXPECT_EQ(edits[i].id, attack);
        EXPECT_GT(edits[i].value, previous) << "each step of the drag once, in order";
        previous = edits[i].value;
    }
    EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(attack), previous);
    EXPECT_TRUE(p.handler.restarts.empty());

    // Lookahead clicked on.
    const std::size_t before = edits.size();
    e.click(716, 441);
    e.turns(3);
    const std::vector<ComponentHandler::Edit> click{{'b', lookahead, 0}, {'v', lookahead, 1.0}, {'e', lookahead, 0}};
    EXPECT_EQ(std::vector<ComponentHandler::Edit>(edits.begin() + static_cast<std::ptrdiff_t>(before), edits.end()),
              click);
    ASSERT_EQ(p.handler.restarts.size(), 1u);
    EXPECT_TRUE(p.handler.restarts[0] & kLatencyChanged);
    EXPECT_EQ(p.processor->getLatencySamples(), 240u);
    EXPECT_EQ(p.handler.nestedRestarts, 0);
    EXPECT_EQ(p.handler.callsFromWithinHostCalls, 0);
    for (std::thread::id t : p.handler.editThreads) EXPECT_EQ(t, std::this_thread::get_id());
}

// A factory preset stepped to in the editor moves the host's program change parameter there,
// told as an edit at the next tick, as the values the preset changed are.
TEST_F(SnapterVst3Editor, APresetChosenInTheEditorMovesTheProgram) {
    const auto presets = freshDirectory("kit-vst3-editor", "presets");
    ScopedEnv folder("KIT_PRESETS", presets.string()); // no user presets after the factory ones
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.valid());
    EmbeddedEditor e(p);
    ASSERT_TRUE(e.valid());
    const ParamID program = p.paramId("Program");
    // The preset bar's "<" steps back from no preset to the last, then to the one before
    // (pressed a little apart, or the second press would be a double click).
    for (const auto& [x, expected] : {std::pair{240, 1.0}, std::pair{252, 14.0 / 15.0}}) {
        e.click(x, 24);
        e.turns(3);
        EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(program), expected);
        const auto& edits = p.handler.edits;
        const auto told = std::find(edits.begin(), edits.end(), ComponentHandler::Edit{'v', program, expected});
        EXPECT_NE(told, edits.end()) << expected;
    }
    // The host writing the value it heard back loads nothing again.
    MemoryStream before;
    ASSERT_EQ(p.component->getState(&before), kResultOk);
    ASSERT_EQ(p.controller->setParamNormalized(program, 14.0 / 15.0), kResultOk);
    MemoryStream after;
    ASSERT_EQ(p.component->getState(&after), kResultOk);
    EXPECT_EQ(after.data, before.data);
    // A value between the steps stands for the program it falls in: when the plug-in later
    // tells the host of values it changed on its own (an undo), it tells no program edit.
    ASSERT_EQ(p.controller->setParamNormalized(program, 0.9), kResultOk);
    p.handler.edits.clear();
    e.click(558, 24); // Undo
    e.turns(3);
    EXPECT_FALSE(p.handler.edits.empty()) << "the undo is told";
    for (const auto& edit : p.handler.edits) EXPECT_NE(edit.id, program);
}

} // namespace
} // namespace kit::test::vst3
