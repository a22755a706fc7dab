// Snapter through VST3 under load: an audio thread processing and automating every parameter,
// the editor open in a view and dragged on the main thread, states loaded into the component
// and the controller while audio runs (tests/snapter/stress/StressRun.h has the plan).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "tests/host/Vst3Host.h"
#include "tests/snapter/stress/StressRun.h"

namespace kit::test::vst3 {
namespace {

Vst3Module& snapter() {
    static Vst3Module m(KIT_SNAPTER_MODULE);
    return m;
}

class SnapterStressVst3 : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    }
    void TearDown() override { pinGraphicsDrivers(); }
};

std::string saved(IComponent* component) {
    MemoryStream s;
    return component->getState(&s) == kResultOk ? s.data : "<false>";
}

TEST_F(SnapterStressVst3, ThroughVst3WithTheEditorOpen) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.valid());
    struct Automated {
        ParamID id;
        int32 steps;
    };
    std::vector<Automated> automatable;
    for (int32 i = 0; i < p.controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(p.controller->getParameterInfo(i, info), kResultOk);
        if (info.flags & ParameterInfo::kCanAutomate) automatable.push_back({info.id, info.stepCount});
    }
    ASSERT_FALSE(automatable.empty());
    const ParamID attack = p.paramId("Attack");
    const std::string defaults = saved(p.component);
    ASSERT_NE(defaults, "<false>");

    IPlugView* view = p.controller->createView(ViewType::kEditor);
    ASSERT_NE(view, nullptr);
    PlugFrame frame;
    ASSERT_EQ(view->setFrame(&frame), kResultOk);
    X11Window parent(1000, 700);
    ASSERT_TRUE(parent.valid());
    ASSERT_EQ(view->attached(reinterpret_cast<void*>(parent.window()), kPlatformTypeX11EmbedWindowID), kResultOk);
    ASSERT_TRUE(p.start(48000.0, kStressBlock));

    std::atomic<StressPhase> phase{StressPhase::quiet};
    std::atomic<std::uint64_t> blocks{0};
    std::atomic<std::uint64_t> points{0};
    std::vector<ParamValue> automated(automatable.size()); // the audio thread's while automating
    std::thread audio([&] {
        AudioBlock block(kStressBlock);
        ParamChanges changes(automatable.size() + 1);
        StressRandom random;
        for (int frame = 0; frame < kStressBlock; ++frame)
            block.in(0)[frame] = block.in(1)[frame] = frame % 64 < 4 ? 0.8f : 0.05f;
        StressPhase now;
        while ((now = phase.load()) != StressPhase::stop) {
            changes.clear();
            if (now == StressPhase::automate) {
                const int32 at = static_cast<int32>(random.unit() * kStressBlock);
                for (std::size_t i = 0; i < automatable.size(); ++i) {
                    const int32 steps = automatable[i].steps;
                    ParamValue v = random.unit();
                    if (steps > 0) v = std::round(v * steps) / steps;
                    automated[i] = v;
                    changes.add(automatable[i].id, at, v);
                }
                points.fetch_add(automatable.size());
            }
            p.processor->process(block.data(kStressBlock, &changes));
            blocks.fetch_add(1);
            std::this_thread::sleep_for(kStressPace);
        }
    });

    // One turn of the host's main loop.
    auto turn = [&] {
        parent.pump();
        frame.tick();
        p.idle();
        std::this_thread::sleep_for(std::chrono::milliseconds(16));
    };
    turnFor(turn, std::chrono::milliseconds(100));
    const auto children = parent.children();
    ASSERT_EQ(children.size(), 1u);

    StressFigures figures;
    std::vector<std::string> states{defaults};
    auto& edits = p.handler.edits;
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(stressSeconds());
    do {
        // Automation, told to the controller afterwards as hosts do, then the values the
        // controller reports against the last ones sent.
        phase.store(StressPhase::automate);
        turnFor(turn, std::chrono::duration_cast<std::chrono::milliseconds>(kStressAutomation));
        phase.store(StressPhase::quiet);
        waitBlocks(blocks, 2);
        for (std::size_t i = 0; i < automatable.size(); ++i)
            p.controller->setParamNormalized(automatable[i].id, automated[i]);
        settle(turn, blocks);
        for (std::size_t i = 0; i < automatable.size(); ++i) {
            const ParamValue now = p.controller->getParamNormalized(automatable[i].id);
            if (std::abs(now - automated[i]) > 1e-9) {
                ++figures.mismatches;
                ADD_FAILURE() << "parameter " << automatable[i].id << " is " << now << ", automated to " << automated[i];
            }
        }
        if (states.size() < 2) states.push_back(saved(p.component));
        if (!edits.empty()) {
            figures.echoes += static_cast<int>(edits.size());
            ADD_FAILURE() << "the plug-in sent edits while only the host changed values";
            edits.clear();
        }

        // A drag in the editor: one gesture, and the value it ended on is the controller's.
        dragAttack(parent, children[0], figures.drags % 2 == 0);
        ++figures.drags;
        settle(turn, blocks);
        if (edits.size() < 2 || edits.front() != ComponentHandler::Edit{'b', attack, 0} ||
            edits.back() != ComponentHandler::Edit{'e', attack, 0}) {
            ++figures.lostEdits;
            ADD_FAILURE() << "drag " << figures.drags << " did not reach the host as one gesture";
        } else if (edits.size() > 2 && edits[edits.size() - 2].value != p.controller->getParamNormalized(attack)) {
            ++figures.mismatches;
            ADD_FAILURE() << "the host heard " << edits[edits.size() - 2].value << ", the controller has "
                          << p.controller->getParamNormalized(attack);
        }
        for (std::thread::id t : p.handler.editThreads)
            if (t != std::this_thread::get_id()) {
                ++figures.mismatches;
                ADD_FAILURE() << "an edit reached the handler off the main thread";
            }
        edits.clear();
        p.handler.editThreads.clear();

        // A state loaded into the component and the controller while audio runs saves back
        // as it was.
        const std::string& state = states[static_cast<std::size_t>(figures.stateLoads) % states.size()];
        MemoryStream forComponent(state), forController(state);
        EXPECT_EQ(p.component->setState(&forComponent), kResultOk);
        EXPECT_EQ(p.controller->setComponentState(&forController), kResultOk);
        ++figures.stateLoads;
        settle(turn, blocks);
        if (saved(p.component) != state) {
            ++figures.mismatches;
            ADD_FAILURE() << "state " << figures.stateLoads << " saved back changed";
        }
        if (!edits.empty()) {
            figures.echoes += static_cast<int>(edits.size());
            ADD_FAILURE() << "the plug-in sent edits for a state the host loaded";
            edits.clear();
        }
        ++figures.cycles;
    } while (std::chrono::steady_clock::now() < end);

    phase.store(StressPhase::stop);
    audio.join();
    figures.blocks = blocks.load();
    figures.automationPoints = points.load();
    p.stop();
    EXPECT_EQ(view->removed(), kResultOk);
    view->setFrame(nullptr);
    view->release();
    figures.print("vst3");
    EXPECT_EQ(figures.lostEdits, 0);
    EXPECT_EQ(figures.mismatches, 0);
    EXPECT_EQ(figures.echoes, 0);
}

} // namespace
} // namespace kit::test::vst3
