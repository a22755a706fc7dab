#pragma once
// A CLAP host of our own for tests: it loads a built plug-in file, drives it through the
// CLAP ABI only and records every call the plug-in makes on it.
#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <cstdint>
#include <cstddef>
#include <string>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/clapapi/MainThreadEdits.h"
#include "tools/clap-hosting/ClapModule.h"

namespace kit::test {

using hosting::ClapModule;

// The host record and what the plug-in asked of it. Counters the audio thread may touch
// are atomic; everything else is main-thread only.
class TestHost {
public:
    TestHost();
    TestHost(const TestHost&) = delete;
    TestHost& operator=(const TestHost&) = delete;

    const clap_host* clapHost() const { return &host_; }

    // What a host's main loop does after the plug-in asked for a callback: calls the
    // plug-in's on_main_thread once for all requests since the last time. Returns whether
    // it called.
    bool serveCallbacks(const clap_plugin* plugin);

    // Which host extensions are offered.
    bool offerParams = true;
    bool offerLatency = true;
    bool offerGui = true;
    bool offerTimer = true;
    bool offerTail = true;
    // The thread check: its main thread is the one that made the host, its audio thread any
    // thread inside an AudioThread scope. Off by default, as most tests play both parts on
    // one thread.
    bool offerThreadCheck = false;
    // What request_resize answers.
    bool acceptResize = true;

    std::atomic<int> restartRequests{0};
    std::atomic<int> processRequests{0};
    std::atomic<int> callbackRequests{0};
    int callbacksServed = 0;
    // Runs inside latency changed(), as a host that restarts the plug-in on the spot does.
    std::function<void()> onLatencyChanged;
    // Runs inside request_restart, as a host that restarts the plug-in before returning does.
    std::function<void()> onRestart;
    // The threads request_restart was called on.
    std::vector<std::thread::id> restartThreads;
    std::mutex restartThreadsLock;
    int latencyChanged = 0;
    int tailChanged = 0;
    int flushRequests = 0;
    std::vector<uint32_t> rescans;
    // The reference CLAP host's check: it learns values on its main thread some time after its
    // audio thread received them (learnValues), and at a rescan without
    // CLAP_PARAM_RESCAN_VALUES compares every value the plug-in reports with the one it
    // learnt; that host aborts on a difference, this one counts it. Off while `checked` is null.
    const clap_plugin* checked = nullptr;
    std::vector<std::pair<clap_id, double>> learnt;
    int textRescansWithNewValues = 0;
    void learnValues(const std::vector<std::pair<clap_id, double>>& values);
    std::vector<uint32_t> clears;
    std::vector<std::pair<uint32_t, uint32_t>> resizeRequests;
    std::vector<uint32_t> registeredTimers;
    std::vector<uint32_t> unregisteredTimers;

    // The host's context menu, offered under this name (CLAP_EXT_CONTEXT_MENU or the draft's
    // CLAP_EXT_CONTEXT_MENU_COMPAT); not offered while null.
    const char* contextMenuName = nullptr;
    // What populate adds through the builder and answers; without it populate adds nothing
    // and answers true.
    std::function<bool(const clap_context_menu_target&, const clap_context_menu_builder&)> populateMenu;
    bool performAnswer = true;
    struct MenuAction {
        clap_context_menu_target target;
        clap_id action;
    };
    // Every populate and perform, in order; a null target is recorded as the global one.
    std::vector<clap_context_menu_target> menuPopulates;
    std::vector<MenuAction> menuPerforms;
    int menuPopups = 0; // can_popup and popup calls
    // The context-menu names the plug-in asked for, in order, offered or not.
    std::vector<std::string> menuLookups;

    // Our own main-thread edits extension (kit.main-thread-edits), not offered while false: it
    // answers takeMainThreadEdits and records every edit it is handed, taken or not, as the
    // event type of its kind.
    bool offerMainThreadEdits = false;
    bool takeMainThreadEdits = true;
    struct HeardEdit {
        uint16_t type = 0;
        clap_id paramId = 0;
        double value = 0.0;
    };
    std::vector<HeardEdit> mainThreadEdits;

    // The host's side of preset loading (clap.preset-load/2), offered while true: every
    // loaded() and on_error() call, in order; a null location or key is recorded as "<null>".
    bool offerPresetLoad = true;
    struct PresetLoadReport {
        uint32_t kind = 0;
        std::string location;
        std::string loadKey;
        std::string error; // empty for loaded()
    };
    std::vector<PresetLoadReport> presetLoads;

private:
    static TestHost* self(const clap_host* h) { return static_cast<TestHost*>(h->host_data); }
    static const void* getExtension(const clap_host* h, const char* id);
    bool hearEdit(uint16_t type, clap_id id, double value);

    clap_host host_{};
    clap_host_params params_{};
    clap_host_latency latency_{};
    clap_host_tail tail_{};
    clap_host_gui gui_{};
    clap_host_timer_support timer_{};
    clap_host_context_menu contextMenu_{};
    clap_host_thread_check threadCheck_{};
    kit_host_main_thread_edits mainThreadEdits_{};
    clap_host_preset_load presetLoad_{};
    std::thread::id mainThread_ = std::this_thread::get_id();
    uint32_t nextTimerId_ = 1;
};

// While alive, the thread it was made on is the test host's audio thread.
class AudioThread {
public:
    AudioThread();
    ~AudioThread();
    AudioThread(const AudioThread&) = delete;
    AudioThread& operator=(const AudioThread&) = delete;
};

// An input event list the test fills before a process call.
class InputEvents {
public:
    InputEvents();
    void paramValue(uint32_t time, clap_id id, double value);
    void paramMod(uint32_t time, clap_id id, double amount);
    void gesture(uint32_t time, clap_id id, bool begin);
    void noteOn(uint32_t time, int16_t key, double velocity, int16_t port = 0);
    void noteOff(uint32_t time, int16_t key, int16_t port = 0);
    void midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port = 0);
    void transport(uint32_t time, const clap_event_transport& t);
    void clear() { events_.clear(); }
    std::size_t size() const { return events_.size(); }
    const clap_input_events* list() const { return &list_; }

private:
    union Storage {
        clap_event_header header;
        clap_event_param_value value;
        clap_event_param_mod mod;
        clap_event_param_gesture gesture;
        clap_event_note note;
        clap_event_midi midi;
        clap_event_transport transport;
    };
    static uint32_t size(const clap_input_events* l);
    static const clap_event_header* get(const clap_input_events* l, uint32_t i);

    std::vector<Storage> events_;
    clap_input_events list_{};
};

// An output event list that keeps a copy of everything the plug-in pushes, up to the room it
// reserved (it allocates nothing inside process); pushes beyond that are counted as dropped.
class OutputEvents {
public:
    struct Event {
        uint16_t type = 0;
        uint32_t size = 0;
        uint32_t time = 0;
        clap_id paramId = 0;
        double value = 0.0;
    };
    OutputEvents();
    const clap_output_events* list() const { return &list_; }
    std::vector<Event> events;
    std::size_t dropped = 0;

private:
    static bool tryPush(const clap_output_events* l, const clap_event_header* e);
    clap_output_events list_{};
};

// Audio buffers for one process call: any number of ports with any channel counts.
class AudioPorts {
public:
    void addPort(uint32_t channels, uint32_t frames, float fill = 0.0f);
    std::vector<float>& channel(uint32_t port, uint32_t c) { return data_[port][c]; }
    clap_audio_buffer* buffers();
    uint32_t count() const { return static_cast<uint32_t>(data_.size()); }

private:
    std::vector<std::vector<std::vector<float>>> data_;
    std::vector<std::vector<float*>> pointers_;
    std::vector<clap_audio_buffer> buffers_;
};

// A stream the plug-in saves into: each write takes at most maxWrite bytes; after failAfter
// bytes in all, writes answer failValue instead.
class OutputStream {
public:
    explicit OutputStream(std::size_t maxWrite = SIZE_MAX);
    const clap_ostream* stream() const { return &stream_; }
    std::string data;
    std::size_t maxWrite;
    std::size_t failAfter = SIZE_MAX;
    int64_t failValue = -1;
    int writes = 0;

private:
    static int64_t write(const clap_ostream* s, const void* buffer, uint64_t size);
    clap_ostream stream_{};
};

// A stream the plug-in loads from: each read gives at most maxRead bytes; once failAt bytes
// have been read, reads answer -1.
class InputStream {
public:
    explicit InputStream(std::string text, std::size_t maxRead = SIZE_MAX);
    const clap_istream* stream() const { return &stream_; }
    std::size_t failAt = SIZE_MAX;
    int reads = 0;

private:
    static int64_t read(const clap_istream* s, void* buffer, uint64_t size);
    std::string data_;
    std::size_t maxRead_;
    std::size_t pos_ = 0;
    clap_istream stream_{};
};

class PluginInstance {
public:
    PluginInstance(const ClapModule& module, TestHost& host, const char* pluginId = nullptr);
    ~PluginInstance();
    PluginInstance(const PluginInstance&) = delete;
    PluginInstance& operator=(const PluginInstance&) = delete;

    const clap_plugin* plugin() const { return plugin_; }
    template <class T>
    const T* extension(const char* id) const {
        return static_cast<const T*>(plugin_->get_extension(plugin_, id));
    }
    const clap_plugin_params* params() const { return extension<clap_plugin_params>(CLAP_EXT_PARAMS); }
    const clap_plugin_state* state() const { return extension<clap_plugin_state>(CLAP_EXT_STATE); }
    // The state saved in one piece, or "<false>" when save fails.
    std::string saveState() const;
    bool loadState(const std::string& text) const;

    bool activate(double sampleRate, uint32_t maxFrames = 4096);
    void deactivate();

    clap_process_status process(AudioPorts& in, AudioPorts& out, uint32_t frames, const InputEvents* events = nullptr,
                                OutputEvents* outEvents = nullptr, const clap_event_transport* transport = nullptr);
    // The same in two steps, so that a test can watch the plug-in's call alone.
    clap_process makeProcess(AudioPorts& in, AudioPorts& out, uint32_t frames, const InputEvents* events = nullptr,
                             OutputEvents* outEvents = nullptr, const clap_event_transport* transport = nullptr);
    clap_process_status process(const clap_process& p) const { return plugin_->process(plugin_, &p); }

    double value(clap_id id) const;
    std::string text(clap_id id, double value, uint32_t capacity = 256) const;

private:
    const clap_plugin* plugin_ = nullptr;
    bool active_ = false;
    bool processing_ = false;
    int64_t steady_ = 0;
};

// A transport record for the given state; positions in beats.
clap_event_transport makeTransport(bool playing, double tempo, double beat, double barStart = 0.0,
                                   uint16_t num = 4, uint16_t den = 4);

} // namespace kit::test
