#pragma once
// What the editor tests through the CLAP ABI share: the module's GUI tables, and a fixture
// that embeds the editor in a window of the test's own under an X server.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iostream>
#include <regex>
#include <string>
#include <thread>
#include <utility>

#include "tests/host/TestHost.h"
#include "tests/host/X11Window.h"
#include "tests/support/ScopedEnv.h"

namespace kit::test {

inline const clap_plugin_gui* guiOf(const PluginInstance& p) { return p.extension<clap_plugin_gui>(CLAP_EXT_GUI); }
inline const clap_plugin_timer_support* timerOf(const PluginInstance& p) {
    return p.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT);
}

inline std::pair<uint32_t, uint32_t> sizeOf(const PluginInstance& p) {
    uint32_t w = 0;
    uint32_t h = 0;
    EXPECT_TRUE(guiOf(p)->get_size(p.plugin(), &w, &h));
    return {w, h};
}

class GuiWindow : public ::testing::Test {
public:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    }
    void TearDown() override { pinGraphicsDrivers(); }

    // Opens the editor in a parent window of the host's own and shows it.
    static void open(const PluginInstance& p, const X11Window& parent) {
        const clap_plugin_gui* gui = guiOf(p);
        ASSERT_TRUE(gui->create(p.plugin(), CLAP_WINDOW_API_X11, false));
        ASSERT_TRUE(gui->set_parent(p.plugin(), parent.clapWindow()));
        ASSERT_TRUE(gui->show(p.plugin()));
    }

    // With changing set, every tick first moves the first parameter from one end of its
    // range to the other through the host's flush, so every tick has something to draw.
    static void ticks(const PluginInstance& p, const TestHost& host, X11Window& parent, int n, bool changing = false) {
        clap_param_info info{};
        if (changing) {
            ASSERT_TRUE(p.params()->get_info(p.plugin(), 0, &info));
        }
        for (int i = 0; i < n; ++i) {
            if (changing) {
                InputEvents events;
                events.paramValue(0, info.id, i % 2 ? info.max_value : info.min_value);
                OutputEvents out;
                p.params()->flush(p.plugin(), events.list(), out.list());
            }
            parent.pump();
            timerOf(p)->on_timer(p.plugin(), host.registeredTimers.empty() ? 0 : host.registeredTimers.back());
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        pinGraphicsDrivers();
    }

    // Opens the module's editor (after loading state, when given), draws 40 changing ticks and
    // checks the statistics line it prints when destroyed (KIT_SHOT set to a file below dir);
    // no picture is written yet.
    static void expectStatisticsLine(const ClapModule& module, const std::filesystem::path& dir, const char* label,
                                     const std::string& state = "") {
        ScopedEnv shot("KIT_SHOT", (dir / "shot.png").string());
        const std::regex line(
            R"(   frames: [0-9]+ in the busiest second, a frame every [12] tick\(s\), [0-9]+\.[0-9]{2} ms each\n)");
        TestHost host;
        PluginInstance p(module, host);
        if (!state.empty()) {
            ASSERT_TRUE(p.loadState(state));
        }
        X11Window parent(1800, 1250);
        open(p, parent);
        ticks(p, host, parent, 40, true);
        testing::internal::CaptureStdout();
        guiOf(p)->destroy(p.plugin());
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_TRUE(std::regex_match(out, line)) << out;
        std::cout << label << out;
        // Fewer than 75 frames were drawn: no picture yet.
        EXPECT_FALSE(std::filesystem::exists(dir / "shot.png"));
    }
};

} // namespace kit::test
