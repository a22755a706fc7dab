// The builds that check the host's calls (KIT_CHECK_HOST), through the probe module: a host
// that breaks one of CLAP's thread or lifecycle rules gets one line on stderr per kind of
// misuse, however often it repeats it, and the answer the plain build gives; a host that keeps
// the rules gets none. Reports are once per process, so each case runs in a child of its own.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "kit/clap/ParamKeys.h"
#include "tests/kit/module/ProbeModule.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

constexpr const char* kReport = "kit: host misbehaving: ";

// A probe that a case drives call by call through its record, as a host would. Nothing is
// called behind the case's back: the plug-in is left as the case leaves it when the child ends.
struct Session {
    explicit Session(bool threadCheck = true) {
        host.offerThreadCheck = threadCheck;
        const clap_plugin_factory* f = probeModule().factory();
        plugin = f->create_plugin(f, host.clapHost(), kProbeEffectId);
        in.addPort(2, kFrames, 0.5f);
        out.addPort(2, kFrames);
        call.frames_count = kFrames;
        call.audio_inputs = in.buffers();
        call.audio_inputs_count = 1;
        call.audio_outputs = out.buffers();
        call.audio_outputs_count = 1;
        call.in_events = events.list();
        call.out_events = received.list();
    }

    template <class T>
    const T* extension(const char* id) const {
        return static_cast<const T*>(plugin->get_extension(plugin, id));
    }
    const clap_plugin_params* params() const { return extension<clap_plugin_params>(CLAP_EXT_PARAMS); }

    bool init() const { return plugin->init(plugin); }
    bool activate() const { return plugin->activate(plugin, 48000, 1, kFrames); }
    void deactivate() const { plugin->deactivate(plugin); }
    bool startProcessing() const { return plugin->start_processing(plugin); }
    void stopProcessing() const { plugin->stop_processing(plugin); }
    // One block; true when it was answered as the plain build answers it: the sound goes through.
    bool process() {
        return plugin->process(plugin, &call) == CLAP_PROCESS_CONTINUE && out.channel(0, 0)[kFrames - 1] == 0.5f;
    }
    void flush() const { params()->flush(plugin, events.list(), received.list()); }

    static constexpr uint32_t kFrames = 64;
    TestHost host;
    const clap_plugin* plugin = nullptr;
    AudioPorts in, out;
    InputEvents events;
    OutputEvents received;
    clap_process call{}; // made once: a block allocates nothing of the test's own
};

// Runs fn on a thread of its own: the host's audio thread, or one that is neither.
bool onThread(bool audio, const std::function<bool()>& fn) {
    bool result = false;
    std::thread t([&] {
        if (!audio) {
            result = fn();
            return;
        }
        AudioThread mark;
        result = fn();
    });
    t.join();
    return result;
}

bool onAudioThread(const std::function<bool()>& fn) { return onThread(true, fn); }
bool offMainThread(const std::function<bool()>& fn) { return onThread(false, fn); }

// The calls a host makes on its main thread besides the lifecycle's.
bool askEverything(Session& s) {
    const clap_plugin* p = s.plugin;
    const auto* params = s.params();
    clap_param_info info{};
    double value = 0.0;
    char text[64];
    bool ok = params->count(p) == kProbeParamCount && params->get_info(p, 0, &info) &&
              params->get_value(p, kProbeGain, &value) && params->value_to_text(p, kProbeGain, 1.0, text, 64) &&
              params->text_to_value(p, kProbeGain, text, &value);
    OutputStream saved;
    const auto* state = s.extension<clap_plugin_state>(CLAP_EXT_STATE);
    ok = ok && state->save(p, saved.stream());
    InputStream loaded(saved.data);
    ok = ok && state->load(p, loaded.stream());
    s.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(p);
    const auto* ports = s.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info port{};
    ok = ok && ports->count(p, true) == 1 && ports->get(p, 0, false, &port);
    const auto* render = s.extension<clap_plugin_render>(CLAP_EXT_RENDER);
    ok = ok && !render->has_hard_realtime_requirement(p) && render->set(p, CLAP_RENDER_REALTIME);
    const auto* gui = s.extension<clap_plugin_gui>(CLAP_EXT_GUI);
    const char* api = nullptr;
    bool floating = true;
    ok = ok && gui->get_preferred_api(p, &api, &floating) && gui->is_api_supported(p, api, floating);
    s.extension<clap_plugin_timer_support>(CLAP_EXT_TIMER_SUPPORT)->on_timer(p, 1);
    char key[32];
    ok = ok && s.extension<kit_plugin_param_keys>(KIT_EXT_PARAM_KEYS)->get(p, kProbeGain, key, sizeof key);
    return ok;
}

// Start, a few blocks with a flush and a reset between them, stop: on the audio thread.
bool playAWhile(Session& s) {
    return onAudioThread([&] {
        bool ok = s.startProcessing() && s.process();
        s.flush();
        s.plugin->reset(s.plugin);
        ok = ok && s.process() && s.process();
        s.stopProcessing();
        return ok;
    });
}

struct Case {
    const char* what;
    // False when a call was not answered as the plain build answers it.
    std::function<bool(Session&)> steps;
    // The report lines, without their prefix, in order.
    std::vector<std::string> reports;
    bool threadCheck = true;
};

const Case kCases[] = {
    {"keeps every rule through a whole life",
     [](Session& s) {
         bool ok = s.init() && askEverything(s);
         s.flush(); // inactive: on the main thread
         ok = ok && s.activate() && playAWhile(s) && askEverything(s);
         s.plugin->on_main_thread(s.plugin);
         s.deactivate();
         ok = ok && s.activate() && playAWhile(s);
         s.deactivate();
         s.plugin->destroy(s.plugin);
         return ok;
     },
     {}},
    {"activates while active, three times",
     [](Session& s) { return s.init() && s.activate() && s.activate() && s.activate(); },
     {"clap_plugin.activate called while already active"}},
    {"deactivates while inactive",
     [](Session& s) {
         s.init();
         s.deactivate();
         return true;
     },
     {"clap_plugin.deactivate called while not active"}},
    {"processes before start_processing, block after block",
     [](Session& s) {
         return s.init() && s.activate() && onAudioThread([&] { return s.process() && s.process() && s.process(); });
     },
     {"clap_plugin.process called while not processing (start_processing first)"}},
    {"processes while inactive",
     [](Session& s) { return s.init() && onAudioThread([&] { return s.process(); }); },
     {"clap_plugin.process called while not active"}},
    {"starts processing twice",
     [](Session& s) {
         return s.init() && s.activate() && onAudioThread([&] { return s.startProcessing() && s.startProcessing(); });
     },
     {"clap_plugin.start_processing called while already processing"}},
    {"starts processing while inactive",
     [](Session& s) { return s.init() && onAudioThread([&] { return s.startProcessing(); }); },
     {"clap_plugin.start_processing called while not active"}},
    {"stops processing that never started",
     [](Session& s) {
         const bool ok = s.init() && s.activate();
         onAudioThread([&] {
             s.stopProcessing();
             return true;
         });
         return ok;
     },
     {"clap_plugin.stop_processing called while not processing (start_processing first)"}},
    {"deactivates while processing",
     [](Session& s) {
         const bool ok = s.init() && s.activate() && onAudioThread([&] { return s.startProcessing(); });
         s.deactivate();
         return ok;
     },
     {"clap_plugin.deactivate called while still processing (stop_processing first)"}},
    {"resets while inactive",
     [](Session& s) {
         s.init();
         onAudioThread([&] {
             s.plugin->reset(s.plugin);
             return true;
         });
         return true;
     },
     {"clap_plugin.reset called while not active"}},
    {"destroys while active",
     [](Session& s) {
         const bool ok = s.init() && s.activate();
         s.plugin->destroy(s.plugin);
         return ok;
     },
     {"clap_plugin.destroy called while still active (deactivate first)"}},
    {"calls before init",
     [](Session& s) {
         const bool ok = s.params() != nullptr && s.activate();
         s.deactivate();
         return ok && s.init();
     },
     {"clap_plugin.get_extension called before init", "clap_plugin.activate called before init",
      "clap_plugin.deactivate called before init"}},
    {"initialises twice", [](Session& s) { return s.init() && s.init(); }, {"clap_plugin.init called twice"}},
    {"makes main-thread calls from another thread",
     [](Session& s) {
         return s.init() && offMainThread([&] {
                    const bool ok = askEverything(s) && s.activate();
                    s.plugin->on_main_thread(s.plugin);
                    return ok;
                });
     },
     {"clap_plugin_params.count called off the main thread", "clap_plugin_params.get_info called off the main thread",
      "clap_plugin_params.get_value called off the main thread",
      "clap_plugin_params.value_to_text called off the main thread",
      "clap_plugin_params.text_to_value called off the main thread", "clap_plugin_state.save called off the main thread",
      "clap_plugin_state.load called off the main thread", "clap_plugin_latency.get called off the main thread",
      "clap_plugin_audio_ports.count called off the main thread", "clap_plugin_audio_ports.get called off the main thread",
      "clap_plugin_render.has_hard_realtime_requirement called off the main thread",
      "clap_plugin_render.set called off the main thread", "clap_plugin_gui.get_preferred_api called off the main thread",
      "clap_plugin_gui.is_api_supported called off the main thread",
      "clap_plugin_timer_support.on_timer called off the main thread",
      "kit_plugin_param_keys.get called off the main thread", "clap_plugin.activate called off the main thread",
      "clap_plugin.on_main_thread called off the main thread"}},
    {"makes audio-thread calls on the main thread",
     [](Session& s) {
         bool ok = s.init() && s.activate() && s.startProcessing() && s.process();
         s.plugin->reset(s.plugin);
         s.stopProcessing();
         return ok;
     },
     {"clap_plugin.start_processing called off the audio thread", "clap_plugin.process called off the audio thread",
      "clap_plugin.reset called off the audio thread", "clap_plugin.stop_processing called off the audio thread"}},
    {"flushes on the wrong thread, inactive and active",
     [](Session& s) {
         const bool ok = s.init();
         offMainThread([&] {
             s.flush();
             return true;
         });
         s.activate();
         s.flush();
         return ok;
     },
     {"clap_plugin_params.flush called off the main thread while inactive",
      "clap_plugin_params.flush called off the audio thread while active"}},
    {"without a thread check, calls from any thread",
     [](Session& s) {
         bool ok = s.init() && offMainThread([&] { return askEverything(s) && s.activate(); });
         ok = ok && s.startProcessing() && s.process();
         s.stopProcessing();
         s.deactivate();
         return ok;
     },
     {},
     false},
};

TEST(HostMisuse, EachKindIsReportedOnceAndAnsweredAsWithoutTheChecks) {
    probeModule(); // loaded once, before the children
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.what);
        const ChildRun run = runInChild([&] {
            Session s(c.threadCheck);
            return c.steps(s) ? 0 : 1;
        });
        ASSERT_TRUE(run.exited) << run.err;
        EXPECT_EQ(run.status, 0) << "an answer differs from the plain build's\n" << run.err;
        EXPECT_EQ(linesAfter(run.err, kReport), c.reports) << run.err;
    }
}

// The process call's own report: a host that misbehaves on its audio thread must not be made
// to miss its deadline on top.
TEST(HostMisuse, AReportFromProcessNeitherAllocatesNorLocks) {
    const ChildRun run = runInChild([] {
        Session s;
        if (!s.init() || !s.activate()) return 2;
        AudioThread audio;
        RealtimeScope scope;
        s.process();
        const RealtimeCounts counts = scope.counts();
        return counts.allocations == 0 && counts.locks == 0 ? 0 : 1;
    });
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesAfter(run.err, kReport),
              std::vector<std::string>{"clap_plugin.process called while not processing (start_processing first)"});
}

TEST(HostMisuse, AReportFromProcessIsItsOnlySystemCall) {
    if (sanitizerRuntime()) GTEST_SKIP() << "the sanitizer runtime makes system calls of its own";
    const ChildRun run = runInChild([] {
        Session s;
        if (!s.init() || !s.activate()) return 2;
        // The filter lets write through, for the report, and records every other call.
        const SyscallReport report = runWithoutSyscalls([&] {
            AudioThread audio;
            s.process();
        });
        return report.ran && report.syscalls.empty() ? 0 : 1;
    });
    ASSERT_TRUE(run.exited) << run.err;
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(linesAfter(run.err, kReport),
              std::vector<std::string>{"clap_plugin.process called while not processing (start_processing first)"});
}

} // namespace
