// The editor through the CLAP ABI: the "clap.gui" and "clap.timer-support" tables of the
// real module, sizes and zoom, and under an X server a window embedded in one of the
// test host's own.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>

#include "tests/support/ScopedEnv.h"
#include "tests/host/GuiHarness.h"
#include "tests/host/X11Window.h"
#include "tests/snapter/module/SnapterModule.h"
#include "tests/host/FrameImage.h"
#include "tests/host/FrameReading.h"


namespace kit::test {
namespace {

std::filesystem::path freshDirectory(const char* name) { return kit::test::freshDirectory("kit-gui", name); }

constexpr Rgb kAccent{0xD4, 0xBD, 0xFF};
constexpr Rgb kAccentDim{0x26, 0x20, 0x32};
constexpr Rgb kKeyFace{42, 39, 36};
constexpr Rgb kPanel{27, 25, 23};
constexpr Rgb kBackground{18, 17, 16};

// Text in the accent over a panel: bluer than anything else there.
bool accentText(Rgb c) { return c.b >= 150 && c.b - c.g >= 30; }
// Dim captions over a panel.
bool dimText(Rgb c) { return c.r >= 80 && c.r - c.b < 30; }

// The logical points of the default layout the frames are checked at.
struct Spot {
    const char* what;
    float x, y;
};
// Knob bodies, 8 under each centre (the pointers of values at 0 and 33 % point away).
const Spot kKnobBodies[] = {
    {"Attack", 86.67f, 517}, {"Sustain", 219.99f, 517}, {"Speed", 353.33f, 517}, {"Mix", 618, 517}};
// The unlit dots of Clip, Delta and Lookahead.
const Spot kToggleDots[] = {{"Clip", 460, 441}, {"Delta", 576, 441}, {"Lookahead", 716, 441}};
// Field corners: (x, y) of each field.
const Spot kFields[] = {{"Sound", 16, 64}, {"Shape", 16, 400}, {"Output", 440, 400}, {"Latency", 696, 400}};

// Opens the editor with frames written into dir, draws a few and closes it.
FrameImage drawnFrame(const std::filesystem::path& dir, const char* state = nullptr) {
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    if (state) {
        EXPECT_TRUE(p.loadState(state));
    }
    X11Window parent(1800, 1250);
    const clap_plugin_gui* gui = guiOf(p);
    EXPECT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(gui->set_parent(p.plugin(), parent.clapWindow()));
    EXPECT_TRUE(gui->show(p.plugin()));
    for (int i = 0; i < 3; ++i) {
        parent.pump();
        timerOf(p)->on_timer(p.plugin(), 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    }
    pinGraphicsDrivers();
    gui->destroy(p.plugin());
    return loadFrame(dir / "frame-00002.png");
}

// The default picture, checked at logical points scaled by the zoom.
void expectDefaultPicture(const FrameImage& img, float zoom) {
    auto px = [&](float v) { return static_cast<int>(v * zoom); };
    // The mark's flat start: a 2-unit line at y = 30.24 from x = 17.9 to 22.7.
    EXPECT_TRUE(img.any(px(17), px(28), px(24), px(33), near(kAccent, 3))) << "mark at zoom " << zoom;
    EXPECT_FALSE(img.any(px(50), px(2), px(60), px(10), near(kAccent, 40))) << "nothing lavender beside it";
    for (const Spot& f : kFields) {
        EXPECT_TRUE(img.any(px(f.x + 8), px(f.y + 6), px(f.x + 26), px(f.y + 20), accentText)) << f.what << " number";
        EXPECT_TRUE(img.any(px(f.x + 30), px(f.y + 6), px(f.x + 70), px(f.y + 20), dimText)) << f.what << " title";
        EXPECT_TRUE(near(kPanel, 1)(img.rgb(px(f.x + 4), px(f.y + 30)))) << f.what << " panel";
    }
    for (const Spot& k : kKnobBodies) EXPECT_TRUE(near(kKeyFace, 1)(img.rgb(px(k.x), px(k.y)))) << k.what;
    for (const Spot& t : kToggleDots) EXPECT_TRUE(near(kAccentDim, 2)(img.rgb(px(t.x), px(t.y)))) << t.what;
    // Speed at 33 %: its value arc starts at the lower left of the track.
    EXPECT_TRUE(img.any(px(333), px(520), px(342), px(529), near(kAccent, 8))) << "Speed arc";
    // Attack at 0 draws no value arc at all.
    EXPECT_FALSE(img.any(px(62), px(485), px(112), px(530), near(kAccent, 40))) << "Attack arc";
}

TEST(GuiExtension, OffersOnlyTheEmbeddedPlatformApi) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_NE(gui, nullptr);
    ASSERT_NE(timerOf(p), nullptr);
    struct Case {
        const char* api;
        bool floating;
        bool supported;
    };
    const Case cases[] = {
        {CLAP_WINDOW_API_X11, false, true}, {CLAP_WINDOW_API_X11, true, false}, {CLAP_WINDOW_API_WIN32, false, false},
        {CLAP_WINDOW_API_COCOA, false, false}, {"", false, false},
    };
    for (const Case& c : cases) EXPECT_EQ(gui->is_api_supported(p.plugin(), c.api, c.floating), c.supported) << c.api;
    const char* api = nullptr;
    bool floating = true;
    EXPECT_TRUE(gui->get_preferred_api(p.plugin(), &api, &floating));
    EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
    EXPECT_FALSE(floating);
    EXPECT_FALSE(gui->set_scale(p.plugin(), 2.0));
    EXPECT_FALSE(gui->set_transient(p.plugin(), nullptr));
}

TEST(GuiExtension, WithoutAnEditorSizesAndParentAreRefused) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    uint32_t w = 1;
    uint32_t h = 1;
    EXPECT_FALSE(gui->get_size(p.plugin(), &w, &h));
    EXPECT_FALSE(gui->adjust_size(p.plugin(), &w, &h));
    EXPECT_FALSE(gui->set_size(p.plugin(), 1000, 700));
    clap_window window{CLAP_WINDOW_API_X11, {}};
    EXPECT_FALSE(gui->set_parent(p.plugin(), &window));
    timerOf(p)->on_timer(p.plugin(), 1);
    // Destroy without an editor only clears the (absent) timer.
    gui->destroy(p.plugin());
    EXPECT_TRUE(host.unregisteredTimers.empty());
}

TEST(GuiExtension, CreateRegistersOneTimerAndDestroyUnregistersIt) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_EQ(host.registeredTimers.size(), 1u);
    // A second create replaces the window and keeps the timer.
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(host.registeredTimers.size(), 1u);
    gui->destroy(p.plugin());
    ASSERT_EQ(host.unregisteredTimers.size(), 1u);
    EXPECT_EQ(host.unregisteredTimers[0], host.registeredTimers[0]);
    gui->destroy(p.plugin());
    EXPECT_EQ(host.unregisteredTimers.size(), 1u);
}

TEST(GuiExtension, WithoutTimerSupportNoTimerIsRegistered) {
    TestHost host;
    host.offerTimer = false;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(guiOf(p)->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_TRUE(host.registeredTimers.empty());
    guiOf(p)->destroy(p.plugin());
}

TEST(GuiSizes, DefaultSizeAndResizeHints) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(sizeOf(p), std::make_pair(880u, 600u));
    EXPECT_TRUE(gui->can_resize(p.plugin()));
    clap_gui_resize_hints hints{};
    ASSERT_TRUE(gui->get_resize_hints(p.plugin(), &hints));
    EXPECT_TRUE(hints.can_resize_horizontally);
    EXPECT_TRUE(hints.can_resize_vertically);
    EXPECT_FALSE(hints.preserve_aspect_ratio);
    gui->destroy(p.plugin());
}

TEST(GuiSizes, AdjustAndSetSizeAtZoomOne) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    struct Case {
        uint32_t w, h, adjustedW, adjustedH;
    };
    const Case adjust[] = {{100, 100, 880, 520}, {1000, 500, 1000, 520}, {2000, 1500, 2000, 1500}, {879, 521, 880, 521}};
    for (const Case& c : adjust) {
        uint32_t w = c.w;
        uint32_t h = c.h;
        ASSERT_TRUE(gui->adjust_size(p.plugin(), &w, &h));
        EXPECT_EQ(w, c.adjustedW) << c.w << "x" << c.h;
        EXPECT_EQ(h, c.adjustedH) << c.w << "x" << c.h;
    }
    EXPECT_FALSE(gui->set_size(p.plugin(), 1000, 500));
    EXPECT_EQ(sizeOf(p), std::make_pair(880u, 600u));
    EXPECT_TRUE(gui->set_size(p.plugin(), 880, 600));
    EXPECT_TRUE(gui->set_size(p.plugin(), 1000, 700));
    EXPECT_EQ(sizeOf(p), std::make_pair(1000u, 700u));
    gui->destroy(p.plugin());
    // The size is the plug-in's: the next editor opens at it.
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(sizeOf(p), std::make_pair(1000u, 700u));
    gui->destroy(p.plugin());
}

TEST(GuiZoom, ZoomKeepsTheLogicalSize) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=1.5\n"));
    EXPECT_EQ(sizeOf(p), std::make_pair(1320u, 900u));
    ASSERT_FALSE(host.resizeRequests.empty());
    EXPECT_EQ(host.resizeRequests.back(), std::make_pair(1320u, 900u));
    uint32_t w = 100;
    uint32_t h = 100;
    ASSERT_TRUE(gui->adjust_size(p.plugin(), &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(1320u, 780u));
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=2\n"));
    EXPECT_TRUE(gui->set_size(p.plugin(), 2000, 1400));
    EXPECT_EQ(sizeOf(p), std::make_pair(2000u, 1400u));
    const std::string saved = p.saveState();
    EXPECT_NE(saved.find("ui.zoom=2\nui.width=1000\nui.height=700\n"), std::string::npos) << saved;
    // Out of range and unreadable zooms never scale the editor outside 0.5 to 3.
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=7\n"));
    EXPECT_EQ(sizeOf(p), std::make_pair(3000u, 2100u));
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=nan\n"));
    EXPECT_EQ(sizeOf(p), std::make_pair(3000u, 2100u));
    gui->destroy(p.plugin());
}

TEST(GuiZoom, ZoomWithoutAnEditorOnlyStoresIt) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=1.5\n"));
    EXPECT_TRUE(host.resizeRequests.empty());
    ASSERT_TRUE(guiOf(p)->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_EQ(sizeOf(p), std::make_pair(1320u, 900u));
    guiOf(p)->destroy(p.plugin());
}

TEST(GuiZoom, RestoredSizeIsOfferedToTheHost) {
    struct Case {
        bool accept;
        std::pair<uint32_t, uint32_t> shown;
    };
    for (const Case& c : {Case{true, {1000, 700}}, Case{false, {880, 600}}}) {
        TestHost host;
        host.acceptResize = c.accept;
        PluginInstance p(snapterModule(), host);
        ASSERT_TRUE(guiOf(p)->create(p.plugin(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE(p.loadState("kit-state 1\nui.width=1000\nui.height=700\n"));
        ASSERT_FALSE(host.resizeRequests.empty());
        EXPECT_EQ(host.resizeRequests.back(), std::make_pair(1000u, 700u));
        EXPECT_EQ(sizeOf(p), c.shown) << c.accept;
        // The stored size is the restored one either way.
        EXPECT_NE(p.saveState().find("ui.width=1000\nui.height=700\n"), std::string::npos);
        // A restored size below the minimum is fitted before it is offered.
        ASSERT_TRUE(p.loadState("kit-state 1\nui.width=500\nui.height=300\n"));
        EXPECT_EQ(host.resizeRequests.back(), std::make_pair(880u, 520u));
        guiOf(p)->destroy(p.plugin());
    }
}

// ---- under an X server ----

TEST_F(GuiWindow, StatisticsLineIsPrintedOnDestroy) {
    const auto dir = freshDirectory("stats");
    for (const char* zoom : {"1", "2"})
        expectStatisticsLine(snapterModule(), dir, (std::string("Snapter editor at zoom ") + zoom + ":").c_str(),
                             std::string("kit-state 1\nui.zoom=") + zoom + "\n");
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, DefaultFrameShowsTheMarkTheFieldsAndTheControls) {
    const auto dir = freshDirectory("default");
    const FrameImage img = drawnFrame(dir);
    ASSERT_EQ(img.width, 880);
    ASSERT_EQ(img.height, 600);
    expectDefaultPicture(img, 1.0f);
    // Between the fields and around them: the background.
    EXPECT_TRUE(near(kBackground, 0)(img.rgb(440, 392)));
    EXPECT_TRUE(near(kBackground, 0)(img.rgb(8, 300)));
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, AtZoomTwoTheSamePictureHasTwiceThePixels) {
    const auto dir = freshDirectory("zoom2");
    const FrameImage img = drawnFrame(dir, "kit-state 1\nui.zoom=2\n");
    ASSERT_EQ(img.width, 1760);
    ASSERT_EQ(img.height, 1200);
    expectDefaultPicture(img, 2.0f);
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, EachControlShowsTheValueOfItsOwnParameter) {
    const auto dir = freshDirectory("values");
    // Every knob at a value of its own, and the switches on, off, on.
    const FrameImage img = drawnFrame(
        dir, "kit-state 1\nattack=50\nsustain=-75\nspeed=80\nclip=1\nmix=25\ndelta=0\nlookahead=1\n");
    ASSERT_EQ(img.width, 880);
    struct Pointer {
        const char* what;
        float x;
        double normalised;
    };
    const Pointer pointers[] = {{"Attack", 86.67f, 0.75}, {"Sustain", 220.0f, 0.125}, {"Speed", 353.33f, 0.8},
                                {"Mix", 618.0f, 0.25}};
    for (const Pointer& k : pointers) {
        // Inside the body, clear of the arc, the pointer is the only bright ink.
        const auto angle = pointerAngle(img, {k.x, 509}, 3.0f, 14.0f, 1.0f, kKeyFace, [](Rgb c) { return c.r > 120; });
        ASSERT_TRUE(angle.has_value()) << k.what;
        const double want = std::fmod(135.0 + k.normalised * 270.0, 360.0);
        EXPECT_LT(angleBetween(*angle, want), 3.0) << k.what << " points at " << *angle << ", not " << want;
    }
    const bool on[] = {true, false, true};
    for (int i = 0; i < 3; ++i) {
        const Spot& t = kToggleDots[i];
        EXPECT_TRUE(near(on[i] ? kAccent : kAccentDim, 3)(img.rgb(static_cast<int>(t.x), static_cast<int>(t.y)))) << t.what;
        // The caption, right of the dot: bright while on, dim while off.
        const int caption = brightest(img, {t.x + 12, t.y - 7, 60, 14});
        EXPECT_EQ(caption >= 220, on[i]) << t.what << " caption at " << caption;
    }
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, HelpButtonDimsTheEditorAndShowsTheProductCard) {
    const auto dir = freshDirectory("help");
    const auto shot = dir / "help.png";
    ScopedEnv help("KIT_SHOT_HELP", shot.string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    X11Window parent(900, 700);
    open(p, parent);
    ticks(p, host, parent, 2);
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    // The "?" button spans 768 to 800 across and 8 to 40 down.
    parent.sendButton(children[0], true, 1, 784, 24);
    parent.sendButton(children[0], false, 1, 784, 24);
    ticks(p, host, parent, 4, true);
    guiOf(p)->destroy(p.plugin());
    const FrameImage img = loadFrame(shot);
    ASSERT_EQ(img.width, 880);
    // The button is lit; the header stays as it is; below it everything is dimmed.
    EXPECT_TRUE(near(kAccent, 0)(img.rgb(772, 12)));
    EXPECT_TRUE(near(kBackground, 0)(img.rgb(5, 5)));
    EXPECT_TRUE(near({13, 12, 11}, 2)(img.rgb(20, 450))) << "the Shape panel under the dim";
    EXPECT_TRUE(near({9, 9, 8}, 2)(img.rgb(440, 392))) << "the background under the dim";
    // The product card, centred 64 units down, in the well colour with its title in the accent.
    EXPECT_TRUE(near({5, 5, 5}, 1)(img.rgb(310, 70)));
    EXPECT_TRUE(img.any(317, 74, 400, 90, accentText));
    std::filesystem::remove_all(dir);
}

// Opens the editor with one snapshot variable set, lets the test act on the embedded window
// between a few ticks, and loads the picture that variable names.
template <class Act>
FrameImage stateShot(const char* variable, const std::filesystem::path& dir, Act act) {
    const auto shot = dir / "state.png";
    ScopedEnv env(variable, shot.string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    X11Window parent(900, 700);
    GuiWindow::open(p, parent);
    GuiWindow::ticks(p, host, parent, 2);
    const auto children = parent.children();
    EXPECT_EQ(children.size(), 1u);
    if (children.size() == 1) act(parent, children[0]);
    // Changing ticks, so that each draws a frame: the picture is the state's second frame.
    GuiWindow::ticks(p, host, parent, 4, true);
    pinGraphicsDrivers();
    guiOf(p)->destroy(p.plugin());
    return loadFrame(shot);
}

void click(X11Window& parent, unsigned long child, unsigned button, int x, int y) {
    parent.sendButton(child, true, button, x, y);
    parent.sendButton(child, false, button, x, y);
}

constexpr Rgb kWell{5, 5, 5};

TEST_F(GuiWindow, TheNameFieldOpensTheBrowserOverTheSections) {
    const auto dir = freshDirectory("browser");
    // The preset name field spans 268 to 428 across the header's bar.
    const FrameImage img = stateShot("KIT_SHOT_BROWSER", dir, [](X11Window& parent, unsigned long child) {
        click(parent, child, 1, 340, 24);
    });
    ASSERT_EQ(img.width, 880);
    // The browser's well covers the sections from y = 48 down; the header stays.
    EXPECT_TRUE(near(kWell, 1)(img.rgb(440, 392))) << "between the fields, under the browser";
    EXPECT_TRUE(near(kWell, 1)(img.rgb(855, 575))) << "the browser's lower right corner";
    EXPECT_TRUE(img.any(17, 28, 24, 33, near(kAccent, 3))) << "the mark";
    // Its rows list the factory presets: "Tight Kick" first, under the "KICK" heading.
    EXPECT_TRUE(img.any(56, 174, 110, 186, [](Rgb c) { return c.r > 120 && c.g > 110; })) << "the first row";
    EXPECT_FALSE(img.any(600, 174, 840, 186, [](Rgb c) { return c.r > 60; })) << "two columns only";
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, ARightClickOnAKnobOpensItsMenu) {
    const auto dir = freshDirectory("menu");
    const FrameImage img = stateShot("KIT_SHOT_MENU", dir, [](X11Window& parent, unsigned long child) {
        click(parent, child, 3, 86, 510); // on the Attack knob
    });
    ASSERT_EQ(img.width, 880);
    // The menu's panel opens at the click, in the well colour, with its one reset entry.
    EXPECT_TRUE(near(kWell, 1)(img.rgb(92, 514))) << "the panel";
    EXPECT_TRUE(img.any(90, 510, 200, 540, [](Rgb c) { return c.r > 120 && c.g > 110; })) << "Reset to 0 %";
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, ADoubleClickOnAValueBoxStartsTyping) {
    const auto dir = freshDirectory("edit");
    const FrameImage img = stateShot("KIT_SHOT_EDIT", dir, [](X11Window& parent, unsigned long child) {
        // Attack's value box: 20 high from y = 537, centred on x = 86.67.
        click(parent, child, 1, 86, 546);
        click(parent, child, 1, 86, 546);
    });
    ASSERT_EQ(img.width, 880);
    // The field being typed in shows its selected text on the accent.
    EXPECT_TRUE(img.any(60, 538, 114, 556, near(kAccent, 40))) << "the edit field";
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, EmbedsAChildOfTheLogicalSize) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    X11Window parent(1200, 800);
    ASSERT_TRUE(parent.valid());
    open(p, parent);
    ticks(p, host, parent, 3);
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);
    unsigned w = 0;
    unsigned h = 0;
    ASSERT_TRUE(parent.childSize(children[0], w, h));
    EXPECT_EQ(w, 880u);
    EXPECT_EQ(h, 600u);
    ASSERT_TRUE(guiOf(p)->set_size(p.plugin(), 1000, 700));
    ticks(p, host, parent, 2);
    ASSERT_TRUE(parent.childSize(children[0], w, h));
    EXPECT_EQ(w, 1000u);
    EXPECT_EQ(h, 700u);
    EXPECT_TRUE(guiOf(p)->hide(p.plugin()));
    guiOf(p)->destroy(p.plugin());
    EXPECT_TRUE(parent.children().empty());
}

TEST_F(GuiWindow, FrameCaptureWritesTheBackgroundAtFullSize) {
    const auto dir = freshDirectory("frames");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    TestHost host;
    PluginInstance p(snapterModule(), host);
    X11Window parent(900, 700);
    open(p, parent);
    ticks(p, host, parent, 4);
    guiOf(p)->destroy(p.plugin());

    const auto first = dir / "frame-00001.png";
    ASSERT_TRUE(std::filesystem::exists(first));
    EXPECT_TRUE(std::filesystem::exists(dir / "frame-00003.png"));
    int w = 0;
    int h = 0;
    int n = 0;
    unsigned char* px = stbi_load(first.c_str(), &w, &h, &n, 4);
    ASSERT_NE(px, nullptr);
    EXPECT_EQ(w, 880);
    EXPECT_EQ(h, 600);
    // Inside the editor, between the fields and away from the resize grip: the background.
    for (const auto& [x, y] : {std::pair{440, 392}, std::pair{5, 5}, std::pair{870, 10}, std::pair{10, 590}}) {
        const unsigned char* q = px + (static_cast<std::size_t>(y) * w + x) * 4;
        EXPECT_EQ(q[0], 18) << x << "," << y;
        EXPECT_EQ(q[1], 17) << x << "," << y;
        EXPECT_EQ(q[2], 16) << x << "," << y;
        EXPECT_EQ(q[3], 255) << x << "," << y;
    }
    // The grip's strokes are lighter than the background.
    int lighter = 0;
    for (int y = h - 14; y < h; ++y)
        for (int x = w - 14; x < w; ++x) lighter += px[(static_cast<std::size_t>(y) * w + x) * 4] > 40;
    EXPECT_GT(lighter, 5);
    stbi_image_free(px);
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kit::test
