// The framework's editor through the CLAP ABI with the probe module: a product that is not
// resizable, the statistics line of a filled editor, repeated opening and closing, and
// closing while audio runs.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <thread>

#include "tests/host/GuiHarness.h"
#include "tests/kit/module/ProbeModule.h"
#include "tests/support/ScopedEnv.h"

namespace kit::test {
namespace {

// Drives an editor through the CLAP gui calls as a host would, and checks what a host can observe:
// the sizes accepted, the child windows under an X11 parent, the timers and the restart requests.
// Each test builds its own host and plug-in instance. The windowed tests written out here open the
// editor under a parent, run some ticks, destroy it, and pump the parent before counting its
// children again. Two of them also edit parameters through the probe extension while the plug-in
// is active.
std::filesystem::path freshDirectory(const char* name) { return kit::test::freshDirectory("kit-gui-probe", name); }

TEST(GuiSizes, ProductThatIsNotResizableKeepsItsSize) {
    TestHost host;
    PluginInstance p(probeModule(), host);
    const clap_plugin_gui* gui = guiOf(p);
    ASSERT_NE(gui, nullptr);
    ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
    EXPECT_FALSE(gui->can_resize(p.plugin()));
    clap_gui_resize_hints hints{};
    EXPECT_FALSE(gui->get_resize_hints(p.plugin(), &hints));
    uint32_t w = 1200;
    uint32_t h = 900;
    // adjust_size rewrites its arguments in place, so 1200 x 900 goes in and 880 x 600 comes back.
    // set_size does no such fitting: it refuses 1200 x 900 and takes the exact size.
    ASSERT_TRUE(gui->adjust_size(p.plugin(), &w, &h));
    EXPECT_EQ(std::make_pair(w, h), std::make_pair(880u, 600u));
    EXPECT_FALSE(gui->set_size(p.plugin(), 1200, 900));
    EXPECT_TRUE(gui->set_size(p.plugin(), 880, 600));
    gui->destroy(p.plugin());
}

TEST_F(GuiWindow, StatisticsLineIsPrintedOnDestroy) {
    const auto dir = freshDirectory("stats");
    expectStatisticsLine(probeModule(), dir, "filled editor:");
    std::filesystem::remove_all(dir);
}

TEST_F(GuiWindow, OpensAndClosesThreeTimesInOneProcess) {
    TestHost host;
    PluginInstance p(probeModule(), host);
    X11Window parent(900, 700);
    // Host, plug-in and parent stay the same for all three passes, so a window left by one pass
    // would show up in the next one's count.
    for (int i = 0; i < 3; ++i) {
        open(p, parent);
        ticks(p, host, parent, 2);
        EXPECT_EQ(parent.children().size(), 1u);
        guiOf(p)->destroy(p.plugin());
        parent.pump();
        EXPECT_TRUE(parent.children().empty());
    }
    // Both lists grow over the whole test: one timer per opening, each given back on closing.
    EXPECT_EQ(host.registeredTimers.size(), 3u);
    EXPECT_EQ(host.unregisteredTimers.size(), 3u);
}

TEST_F(GuiWindow, ClosingWhileAudioRunsIsSafe) {
    TestHost host;
    PluginInstance p(probeModule(), host);
    ASSERT_TRUE(p.activate(48000.0, 256));
    const ProbeExtension* probe = probeOf(p);
    X11Window parent(900, 700);
    open(p, parent);

    std::atomic<bool> stop{false};
    std::atomic<int> calls{0};
    std::thread audio([&] {
        AudioPorts in;
        AudioPorts out;
        in.addPort(2, 256, 0.5f);
        out.addPort(2, 256);
        const clap_process proc = p.makeProcess(in, out, 256);
        while (!stop.load()) {
            p.process(proc);
            ++calls;
        }
    });
    // Gain steps from 0.0 to 0.5 with one tick after each edit, while the other thread keeps
    // processing.
    for (int i = 0; i < 6; ++i) {
        probe->setParameter(p.plugin(), kProbeGain, 0.1 * i);
        ticks(p, host, parent, 1);
    }
    guiOf(p)->destroy(p.plugin());
    while (calls.load() < 10) std::this_thread::yield();
    // The thread holds stop, calls and p by reference, so it must be joined before they go out of
    // scope.
    stop = true;
    audio.join();
    EXPECT_GT(calls.load(), 0);
}

TEST_F(GuiWindow, AHostThatRestartsAndClosesTheEditorInsideRequestRestartIsSafe) {
    TestHost host;
    PluginInstance p(probeModule(), host);
    ASSERT_TRUE(p.activate(48000.0, 256));
    X11Window parent(900, 700);
    open(p, parent);
    ticks(p, host, parent, 2);
    // As some hosts do: the editor is closed and the plug-in re-activated before
    // request_restart returns.
    host.onRestart = [&] {
        // Runs inside the plug-in's own request_restart call, so the editor no longer exists when
        // that call returns.
        guiOf(p)->destroy(p.plugin());
        EXPECT_TRUE(p.activate(48000.0, 256));
    };
    probeOf(p)->setParameter(p.plugin(), kProbeLatency, 240);
    EXPECT_EQ(host.restartRequests, 0) << "never from inside an edit";
    ticks(p, host, parent, 1);
    EXPECT_EQ(host.restartRequests, 0) << "nor from the editor's timer";
    // The host's callback is the clean point: the restart happens there, the editor goes.
    EXPECT_TRUE(host.serveCallbacks(p.plugin()));
    EXPECT_EQ(host.restartRequests, 1);
    // The edit survives the re-activation: the latency extension now reports the 240 set above.
    EXPECT_EQ(p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(p.plugin()), 240u);
    parent.pump();
    EXPECT_TRUE(parent.children().empty());
    // Reopening works as before.
    open(p, parent);
    ticks(p, host, parent, 2);
    EXPECT_EQ(parent.children().size(), 1u);
    guiOf(p)->destroy(p.plugin());
}

} // namespace
} // namespace kit::test
