// Edits made in the probe's editor, through the probe module's VST3 entry points: the host's
// component handler hears each one on the main thread as it is made, before any process
// call, exactly once, while the sound follows at once.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <thread>
#include <vector>

#include "tests/host/Vst3Host.h"
#include "tests/probe/ProbeApi.h"

namespace kit::test::vst3 {
namespace {

using Edit = ComponentHandler::Edit;

Vst3Module& probe() {
    static Vst3Module m(KIT_PROBE_MODULE);
    return m;
}

// One probe instance made through VST3, and its plug-in as the editor's widgets reach it
// (the module's record of the plug-in it made last).
struct Rig {
    Rig() {
        const auto* entry = static_cast<const clap_plugin_entry*>(probe().symbol("clap_entry"));
        const auto* newest = entry ? static_cast<const ProbeNewest*>(entry->get_factory(kProbeNewestFactory)) : nullptr;
        plugin = newest ? newest->plugin() : nullptr;
        editor = plugin ? static_cast<const ProbeExtension*>(plugin->get_extension(plugin, kProbeExtension)) : nullptr;
    }
    void gesture(uint32_t id, bool begin) const { editor->gesture(plugin, id, begin); }
    void set(uint32_t id, double plain) const { editor->setParameter(plugin, id, plain); }

    // One block of ones on an audio thread of its own, carrying what a VST3 host hands the
    // processor: the values performed since its last call. Answers the gain the block had.
    float process() {
        ParamChanges echo;
        for (; echoed < p.handler.edits.size(); ++echoed)
            if (const Edit& e = p.handler.edits[echoed]; e.kind == 'v') echo.add(e.id, 0, e.value);
        AudioBlock block(64);
        std::fill(block.in(0).begin(), block.in(0).end(), 1.0f);
        std::fill(block.in(1).begin(), block.in(1).end(), 1.0f);
        tresult result = kInternalError;
        std::thread audio([&] { result = p.processor->process(block.data(64, &echo)); });
        audio.join();
        EXPECT_EQ(result, kResultOk);
        return block.out(0)[63];
    }

    void expectHeardOnTheMainThread() const {
        for (std::thread::id t : p.handler.editThreads) EXPECT_EQ(t, mainThread);
        EXPECT_EQ(p.handler.callsFromWithinHostCalls, 0) << "the handler was called from inside a host call";
    }

    Vst3Plugin p{probe()};
    const clap_plugin* plugin = nullptr;
    const ProbeExtension* editor = nullptr;
    std::size_t echoed = 0;
    std::thread::id mainThread = std::this_thread::get_id();
};

TEST(ProbeVst3EditorEdits, EachEditReachesTheHandlerAtOnceAndOnlyOnce) {
    struct Case {
        const char* what;
        std::function<void(const Rig&)> act;
        std::vector<Edit> heard;
    };
    const Case cases[] = {
        {"a knob drag",
         [](const Rig& r) {
             r.gesture(kProbeGain, true);
             r.set(kProbeGain, 0.5);
             r.set(kProbeGain, 1.5);
             r.gesture(kProbeGain, false);
         },
         {{'b', kProbeGain, 0}, {'v', kProbeGain, 0.25}, {'v', kProbeGain, 0.75}, {'e', kProbeGain, 0}}},
        {"a typed value",
         [](const Rig& r) { EXPECT_TRUE(r.editor->setParameterFromText(r.plugin, kProbeChoice, "Hard Knee")); },
         {{'b', kProbeChoice, 0}, {'v', kProbeChoice, 1.0}, {'e', kProbeChoice, 0}}},
        {"a toggle click",
         [](const Rig& r) {
             r.gesture(kProbeSwitch, true);
             r.set(kProbeSwitch, 1.0);
             r.gesture(kProbeSwitch, false);
         },
         {{'b', kProbeSwitch, 0}, {'v', kProbeSwitch, 1.0}, {'e', kProbeSwitch, 0}}},
        {"a value outside a gesture", [](const Rig& r) { r.set(kProbeGain, 2.0); }, {{'v', kProbeGain, 1.0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Rig r;
        ASSERT_NE(r.editor, nullptr);
        ASSERT_TRUE(r.p.start(48000, 64));
        r.process();
        c.act(r);
        EXPECT_EQ(r.p.handler.edits, c.heard) << "before any process call or tick";
        // The host hands the values back to the processor; later calls and ticks add nothing.
        r.process();
        r.p.idle();
        r.process();
        r.p.idle();
        EXPECT_EQ(r.p.handler.edits, c.heard);
        r.expectHeardOnTheMainThread();
        const Edit& last = *std::find_if(c.heard.rbegin(), c.heard.rend(), [](const Edit& e) { return e.kind == 'v'; });
        EXPECT_DOUBLE_EQ(r.p.controller->getParamNormalized(last.id), last.value);
    }
}

// The handler hears each step of a drag before the next block; the block after it already
// plays the new gain, and the host's echo of each value pulls nothing back.
TEST(ProbeVst3EditorEdits, AGestureInterleavedWithProcessCalls) {
    Rig r;
    ASSERT_TRUE(r.p.start(48000, 64));
    struct Step {
        std::function<void(const Rig&)> act;
        std::size_t heard;
        float gain;
    };
    const Step steps[] = {
        {[](const Rig& s) { s.gesture(kProbeGain, true); }, 1, 1.0f},
        {[](const Rig& s) { s.set(kProbeGain, 0.5); }, 2, 0.5f},
        {[](const Rig& s) { s.set(kProbeGain, 1.5); }, 3, 1.5f},
        {[](const Rig& s) { s.set(kProbeGain, 0.25); }, 4, 0.25f},
        {[](const Rig& s) { s.gesture(kProbeGain, false); }, 5, 0.25f},
    };
    for (const Step& s : steps) {
        s.act(r);
        EXPECT_EQ(r.p.handler.edits.size(), s.heard);
        EXPECT_EQ(r.process(), s.gain);
        EXPECT_EQ(r.process(), s.gain);
        r.p.idle();
        EXPECT_EQ(r.p.handler.edits.size(), s.heard);
    }
    const std::vector<Edit> heard{{'b', kProbeGain, 0},     {'v', kProbeGain, 0.25},  {'v', kProbeGain, 0.75},
                                  {'v', kProbeGain, 0.125}, {'e', kProbeGain, 0}};
    EXPECT_EQ(r.p.handler.edits, heard);
    r.expectHeardOnTheMainThread();
}

// A host may set the controller's value from inside performEdit, or set one of its own in the
// middle of a gesture: neither is an edit, and the handler is never called from inside them,
// whether or not the plug-in is active.
TEST(ProbeVst3EditorEdits, ValuesTheHostSetsDuringAGestureAreNoEdits) {
    for (bool active : {false, true}) {
        for (bool fromInsidePerformEdit : {true, false}) {
            SCOPED_TRACE(testing::Message() << "active " << active << ", from inside performEdit " << fromInsidePerformEdit);
            Rig r;
            if (active) {
                ASSERT_TRUE(r.p.start(48000, 64));
            }
            if (fromInsidePerformEdit)
                r.p.handler.onEdit = [&](const Edit& e) {
                    if (e.kind == 'v') r.p.controller->setParamNormalized(e.id, e.value);
                };
            r.gesture(kProbeGain, true);
            r.set(kProbeGain, 0.5);
            if (!fromInsidePerformEdit) {
                HostCall setting(r.p.handler);
                ASSERT_EQ(r.p.controller->setParamNormalized(kProbeGain, 0.9), kResultOk);
            }
            r.set(kProbeGain, 1.5);
            r.gesture(kProbeGain, false);
            r.p.idle();
            r.p.idle();
            const std::vector<Edit> heard{
                {'b', kProbeGain, 0}, {'v', kProbeGain, 0.25}, {'v', kProbeGain, 0.75}, {'e', kProbeGain, 0}};
            EXPECT_EQ(r.p.handler.edits, heard);
            EXPECT_TRUE(r.p.handler.restarts.empty());
            r.expectHeardOnTheMainThread();
            EXPECT_DOUBLE_EQ(r.p.controller->getParamNormalized(kProbeGain), 0.75);
        }
    }
}

// Edits made before the host gives a handler are not lost: once it has one, the next tick
// tells it the values, never the call that set the handler.
TEST(ProbeVst3EditorEdits, ValuesEditedWithoutAHandlerAreToldOnceThereIsOne) {
    Rig r;
    r.p.controller->setComponentHandler(nullptr);
    r.gesture(kProbeGain, true);
    r.set(kProbeGain, 1.5);
    r.gesture(kProbeGain, false);
    r.p.idle();
    {
        HostCall setting(r.p.handler);
        r.p.controller->setComponentHandler(&r.p.handler);
    }
    EXPECT_TRUE(r.p.handler.edits.empty());
    r.p.idle();
    const std::vector<Edit> told{{'b', kProbeGain, 0}, {'v', kProbeGain, 0.75}, {'e', kProbeGain, 0}};
    EXPECT_EQ(r.p.handler.edits, told);
    r.p.idle();
    EXPECT_EQ(r.p.handler.edits, told);
    r.expectHeardOnTheMainThread();
}

// The adapter takes edits on its main thread only; one made elsewhere comes the old way, as an
// output event of the next block, to the handler at the next tick.
TEST(ProbeVst3EditorEdits, AnEditOffTheMainThreadArrivesAtTheNextTick) {
    Rig r;
    ASSERT_TRUE(r.p.start(48000, 64));
    std::thread other([&] { r.set(kProbeGain, 1.5); });
    other.join();
    EXPECT_TRUE(r.p.handler.edits.empty());
    EXPECT_EQ(r.process(), 1.5f);
    EXPECT_TRUE(r.p.handler.edits.empty()) << "the audio thread never calls the handler";
    r.p.idle();
    EXPECT_EQ(r.p.handler.edits, (std::vector<Edit>{{'v', kProbeGain, 0.75}}));
    r.expectHeardOnTheMainThread();
}

// Active but not processing, the host makes no audio calls: the adapter's tick flushes the
// plug-in, as its audio thread, and the edit reaches the handler there.
TEST(ProbeVst3EditorEdits, AnEditOffTheMainThreadWhileNotProcessingArrivesAtTheNextTick) {
    Rig r;
    ProcessSetup setup{kRealtime, kSample32, 64, 48000.0};
    ASSERT_EQ(r.p.processor->setupProcessing(setup), kResultOk);
    ASSERT_EQ(r.p.component->setActive(true), kResultOk);
    std::thread other([&] { r.set(kProbeGain, 1.5); });
    other.join();
    EXPECT_TRUE(r.p.handler.edits.empty());
    r.p.idle();
    EXPECT_EQ(r.p.handler.edits, (std::vector<Edit>{{'v', kProbeGain, 0.75}}));
    r.expectHeardOnTheMainThread();
}

} // namespace
} // namespace kit::test::vst3
