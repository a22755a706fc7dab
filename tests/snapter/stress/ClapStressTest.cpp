// Snapter through CLAP under load: an audio thread processing and automating every parameter,
// the editor open and dragged on the main thread, states loaded while audio runs
// (tests/snapter/stress/StressRun.h has the plan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

#include "tests/host/GuiHarness.h"
#include "tests/snapter/module/SnapterModule.h"
#include "tests/snapter/stress/StressRun.h"

namespace kit::test {
namespace {

class SnapterStress : public GuiWindow {};

// What the audio thread heard from the plug-in: gestures and values for any parameter.
struct Heard {
    std::atomic<int> begins{0};
    std::atomic<int> ends{0};
    std::atomic<int> values{0};
    std::atomic<clap_id> lastId{CLAP_INVALID_ID};
    std::atomic<double> lastValue{0.0};
};

TEST_F(SnapterStress, ThroughClapWithTheEditorOpen) {
    TestHost host;
    host.offerThreadCheck = true;
    PluginInstance p(snapterModule(), host);
    const clap_plugin* plugin = p.plugin();
    const clap_plugin_params* params = p.params();
    std::vector<clap_param_info> infos(params->count(plugin));
    for (uint32_t i = 0; i < infos.size(); ++i) ASSERT_TRUE(params->get_info(plugin, i, &infos[i]));
    clap_id attack = CLAP_INVALID_ID;
    for (const auto& info : infos)
        if (std::string(info.name) == "Attack") attack = info.id;
    ASSERT_NE(attack, CLAP_INVALID_ID);
    const std::string defaults = p.saveState();
    ASSERT_NE(defaults, "<false>");

    X11Window parent(1000, 700);
    ASSERT_TRUE(parent.valid());
    open(p, parent);
    ASSERT_TRUE(plugin->activate(plugin, 48000.0, 1, kStressBlock));

    std::atomic<StressPhase> phase{StressPhase::quiet};
    std::atomic<std::uint64_t> blocks{0};
    std::atomic<std::uint64_t> points{0};
    std::vector<double> automated(infos.size()); // the audio thread's while automating
    Heard heard;
    std::thread audio([&] {
        AudioThread scope;
        plugin->start_processing(plugin);
        AudioPorts in, out;
        in.addPort(2, kStressBlock);
        out.addPort(2, kStressBlock);
        InputEvents events;
        OutputEvents outEvents;
        StressRandom random;
        for (int frame = 0; frame < kStressBlock; ++frame)
            in.channel(0, 0)[frame] = in.channel(0, 1)[frame] = frame % 64 < 4 ? 0.8f : 0.05f;
        StressPhase now;
        while ((now = phase.load()) != StressPhase::stop) {
            events.clear();
            if (now == StressPhase::automate) {
                for (std::size_t i = 0; i < infos.size(); ++i) {
                    const auto& info = infos[i];
                    double v = info.min_value + random.unit() * (info.max_value - info.min_value);
                    if (info.flags & CLAP_PARAM_IS_STEPPED) v = std::round(v);
                    automated[i] = v;
                }
                const uint32_t at = static_cast<uint32_t>(random.unit() * kStressBlock);
                for (std::size_t i = 0; i < infos.size(); ++i) events.paramValue(at, infos[i].id, automated[i]);
                points.fetch_add(infos.size());
            }
            outEvents.events.clear();
            p.process(in, out, kStressBlock, &events, &outEvents);
            for (const auto& e : outEvents.events) {
                if (e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) heard.begins.fetch_add(1);
                if (e.type == CLAP_EVENT_PARAM_GESTURE_END) heard.ends.fetch_add(1);
                if (e.type == CLAP_EVENT_PARAM_VALUE) {
                    heard.lastId.store(e.paramId);
                    heard.lastValue.store(e.value);
                    heard.values.fetch_add(1);
                }
            }
            blocks.fetch_add(1);
            std::this_thread::sleep_for(kStressPace);
        }
        plugin->stop_processing(plugin);
    });

    // One turn of the host's main loop.
    auto turn = [&] {
        parent.pump();
        if (!host.registeredTimers.empty()) timerOf(p)->on_timer(plugin, host.registeredTimers.back());
        host.serveCallbacks(plugin);
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    };
    turnFor(turn, std::chrono::milliseconds(100));
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);

    StressFigures figures;
    std::vector<std::string> states{defaults};
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    do {
        // Automation, then the values the plug-in reports against the last ones sent.
        phase.store(StressPhase::automate);
        turnFor(turn, std::chrono::duration_cast<std::chrono::milliseconds>(kStressAutomation));
        phase.store(StressPhase::quiet);
        settle(turn, blocks);
        for (std::size_t i = 0; i < infos.size(); ++i)
            if (p.value(infos[i].id) != automated[i]) {
                ++figures.mismatches;
                ADD_FAILURE() << infos[i].name << " is " << p.value(infos[i].id) << ", automated to " << automated[i];
            }
        if (states.size() < 2) states.push_back(p.saveState());
        if (heard.begins.load() || heard.ends.load() || heard.values.load()) {
            figures.echoes += heard.begins.exchange(0) + heard.ends.exchange(0) + heard.values.exchange(0);
            ADD_FAILURE() << "the plug-in sent edits while only the host changed values";
        }

        // A drag in the editor: one gesture, and the value it ended on is the plug-in's.
        dragAttack(parent, children[0], figures.drags % 2 == 0);
        ++figures.drags;
        settle(turn, blocks);
        if (heard.begins.exchange(0) != 1 || heard.ends.exchange(0) != 1) {
            ++figures.lostEdits;
            ADD_FAILURE() << "drag " << figures.drags << " did not reach the host as one gesture";
        }
        if (heard.values.exchange(0) > 0 &&
            (heard.lastId.load() != attack || heard.lastValue.load() != p.value(attack))) {
            ++figures.mismatches;
            ADD_FAILURE() << "the host heard " << heard.lastValue.load() << ", the plug-in has " << p.value(attack);
        }

        // A state loaded while audio runs saves back as it was.
        const std::string& state = states[static_cast<std::size_t>(figures.stateLoads) % states.size()];
        EXPECT_TRUE(p.loadState(state));
        ++figures.stateLoads;
        settle(turn, blocks);
        if (p.saveState() != state) {
            ++figures.mismatches;
            ADD_FAILURE() << "state " << figures.stateLoads << " saved back changed";
        }
        if (heard.begins.load() || heard.ends.load() || heard.values.load()) {
            figures.echoes += heard.begins.exchange(0) + heard.ends.exchange(0) + heard.values.exchange(0);
            ADD_FAILURE() << "the plug-in sent edits for a state the host loaded";
        }
        ++figures.cycles;
    } while (std::chrono::steady_clock::now() < end);

    phase.store(StressPhase::stop);
    audio.join();
    figures.blocks = blocks.load();
    figures.automationPoints = points.load();
    plugin->deactivate(plugin);
    pinGraphicsDrivers();
    guiOf(p)->destroy(plugin);
    figures.print("clap");
    EXPECT_EQ(figures.lostEdits, 0);
    EXPECT_EQ(figures.mismatches, 0);
    EXPECT_EQ(figures.echoes, 0);
}

} // namespace
} // namespace kit::test
