#include "tests/host/TestHost.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>
#include <utility>

#include "kit/clapapi/ParamValueEvent.h"

namespace kit::test {

namespace {
thread_local int tAudioDepth = 0;
} // namespace

AudioThread::AudioThread() { ++tAudioDepth; }
AudioThread::~AudioThread() { --tAudioDepth; }

// ---- host ----

TestHost::TestHost() {
    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = "kit test host";
    host_.vendor = "Quorvik";
    host_.url = "";
    host_.version = "1";
    host_.get_extension = getExtension;
    host_.request_restart = [](const clap_host* h) {
        std::lock_guard<std::mutex> hold(self(h)->restartThreadsLock);
        self(h)->restartThreads.push_back(std::this_thread::get_id());
        self(h)->restartRequests++;
        if (self(h)->onRestart) self(h)->onRestart();
    };
    host_.request_process = [](const clap_host* h) { self(h)->processRequests++; };
    host_.request_callback = [](const clap_host* h) { self(h)->callbackRequests++; };

    params_.rescan = [](const clap_host* h, clap_param_rescan_flags f) {
        TestHost* t = self(h);
        t->rescans.push_back(f);
        if (!t->checked || (f & (CLAP_PARAM_RESCAN_VALUES | CLAP_PARAM_RESCAN_ALL))) return;
        const auto* params = static_cast<const clap_plugin_params*>(t->checked->get_extension(t->checked, CLAP_EXT_PARAMS));
        for (const auto& [id, value] : t->learnt) {
            double now = value;
            if (params && params->get_value(t->checked, id, &now) && now != value) ++t->textRescansWithNewValues;
        }
    };
    params_.clear = [](const clap_host* h, clap_id, clap_param_clear_flags f) { self(h)->clears.push_back(f); };
    params_.request_flush = [](const clap_host* h) { self(h)->flushRequests++; };
    latency_.changed = [](const clap_host* h) {
        self(h)->latencyChanged++;
        if (self(h)->onLatencyChanged) self(h)->onLatencyChanged();
    };
    tail_.changed = [](const clap_host* h) { self(h)->tailChanged++; };
    mainThreadEdits_.begin_gesture = [](const clap_host* h, clap_id id) {
        return self(h)->hearEdit(CLAP_EVENT_PARAM_GESTURE_BEGIN, id, 0.0);
    };
    mainThreadEdits_.value = [](const clap_host* h, clap_id id, double v) {
        return self(h)->hearEdit(CLAP_EVENT_PARAM_VALUE, id, v);
    };
    mainThreadEdits_.end_gesture = [](const clap_host* h, clap_id id) {
        return self(h)->hearEdit(CLAP_EVENT_PARAM_GESTURE_END, id, 0.0);
    };
    presetLoad_.on_error = [](const clap_host* h, uint32_t kind, const char* location, const char* key, int32_t,
                              const char* message) {
        self(h)->presetLoads.push_back({kind, location ? location : "<null>", key ? key : "<null>",
                                        message && *message ? message : "<no message>"});
    };
    presetLoad_.loaded = [](const clap_host* h, uint32_t kind, const char* location, const char* key) {
        self(h)->presetLoads.push_back({kind, location ? location : "<null>", key ? key : "<null>", ""});
    };
    gui_.resize_hints_changed = [](const clap_host*) {};
    gui_.request_resize = [](const clap_host* h, uint32_t w, uint32_t hh) {
        self(h)->resizeRequests.emplace_back(w, hh);
        return self(h)->acceptResize;
    };
    gui_.request_show = [](const clap_host*) { return false; };
    gui_.request_hide = [](const clap_host*) { return false; };
    gui_.closed = [](const clap_host*, bool) {};
    timer_.register_timer = [](const clap_host* h, uint32_t, clap_id* id) {
        *id = self(h)->nextTimerId_++;
        self(h)->registeredTimers.push_back(*id);
        return true;
    };
    timer_.unregister_timer = [](const clap_host* h, clap_id id) {
        self(h)->unregisteredTimers.push_back(id);
        return true;
    };
    contextMenu_.populate = [](const clap_host* h, const clap_context_menu_target* t, const clap_context_menu_builder* b) {
        const clap_context_menu_target target = t ? *t : clap_context_menu_target{CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, 0};
        self(h)->menuPopulates.push_back(target);
        return self(h)->populateMenu ? self(h)->populateMenu(target, *b) : true;
    };
    contextMenu_.perform = [](const clap_host* h, const clap_context_menu_target* t, clap_id action) {
        const clap_context_menu_target target = t ? *t : clap_context_menu_target{CLAP_CONTEXT_MENU_TARGET_KIND_GLOBAL, 0};
        self(h)->menuPerforms.push_back({target, action});
        return self(h)->performAnswer;
    };
    threadCheck_.is_main_thread = [](const clap_host* h) { return std::this_thread::get_id() == self(h)->mainThread_; };
    threadCheck_.is_audio_thread = [](const clap_host*) { return tAudioDepth > 0; };
    contextMenu_.can_popup = [](const clap_host* h) {
        self(h)->menuPopups++;
        return false;
    };
    contextMenu_.popup = [](const clap_host* h, const clap_context_menu_target*, int32_t, int32_t, int32_t) {
        self(h)->menuPopups++;
        return false;
    };
}

bool TestHost::serveCallbacks(const clap_plugin* plugin) {
    const int requests = callbackRequests.load();
    if (requests == callbacksServed || !plugin || !plugin->on_main_thread) return false;
    callbacksServed = requests;
    plugin->on_main_thread(plugin);
    return true;
}

bool TestHost::hearEdit(uint16_t type, clap_id id, double value) {
    mainThreadEdits.push_back({type, id, value});
    return takeMainThreadEdits;
}

const void* TestHost::getExtension(const clap_host* h, const char* id) {
    TestHost* t = self(h);
    if (!std::strcmp(id, CLAP_EXT_PARAMS)) return t->offerParams ? &t->params_ : nullptr;
    if (!std::strcmp(id, CLAP_EXT_LATENCY)) return t->offerLatency ? &t->latency_ : nullptr;
    if (!std::strcmp(id, CLAP_EXT_TAIL)) return t->offerTail ? &t->tail_ : nullptr;
    if (!std::strcmp(id, CLAP_EXT_GUI)) return t->offerGui ? &t->gui_ : nullptr;
    if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT)) return t->offerTimer ? &t->timer_ : nullptr;
    if (!std::strcmp(id, CLAP_EXT_THREAD_CHECK)) return t->offerThreadCheck ? &t->threadCheck_ : nullptr;
    if (!std::strcmp(id, KIT_EXT_MAIN_THREAD_EDITS)) return t->offerMainThreadEdits ? &t->mainThreadEdits_ : nullptr;
    if (!std::strcmp(id, CLAP_EXT_PRESET_LOAD)) return t->offerPresetLoad ? &t->presetLoad_ : nullptr;
    if (!std::strncmp(id, "clap.context-menu", 17)) {
        t->menuLookups.emplace_back(id);
        return t->contextMenuName && !std::strcmp(id, t->contextMenuName) ? &t->contextMenu_ : nullptr;
    }
    return nullptr;
}

// ---- events ----

InputEvents::InputEvents() {
    list_.ctx = this;
    list_.size = size;
    list_.get = get;
    events_.reserve(64);
}

uint32_t InputEvents::size(const clap_input_events* l) {
    return static_cast<uint32_t>(static_cast<const InputEvents*>(l->ctx)->events_.size());
}

const clap_event_header* InputEvents::get(const clap_input_events* l, uint32_t i) {
    auto* self = static_cast<const InputEvents*>(l->ctx);
    return i < self->events_.size() ? &self->events_[i].header : nullptr;
}

static clap_event_header header(uint32_t size, uint32_t time, uint16_t type) {
    return clap_event_header{size, time, CLAP_CORE_EVENT_SPACE_ID, type, 0};
}

void InputEvents::paramValue(uint32_t time, clap_id id, double value) {
    Storage s{};
    s.value = kit::clap::paramValueEvent(time, id, value);
    events_.push_back(s);
}

void InputEvents::paramMod(uint32_t time, clap_id id, double amount) {
    Storage s{};
    s.mod.header = header(sizeof(clap_event_param_mod), time, CLAP_EVENT_PARAM_MOD);
    s.mod.param_id = id;
    s.mod.note_id = -1;
    s.mod.port_index = -1;
    s.mod.channel = -1;
    s.mod.key = -1;
    s.mod.amount = amount;
    events_.push_back(s);
}

void InputEvents::gesture(uint32_t time, clap_id id, bool begin) {
    Storage s{};
    s.gesture.header = header(sizeof(clap_event_param_gesture), time,
                              begin ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END);
    s.gesture.param_id = id;
    events_.push_back(s);
}

void InputEvents::noteOn(uint32_t time, int16_t key, double velocity, int16_t port) {
    Storage s{};
    s.note.header = header(sizeof(clap_event_note), time, CLAP_EVENT_NOTE_ON);
    s.note.note_id = 7;
    s.note.port_index = port;
    s.note.channel = 0;
    s.note.key = key;
    s.note.velocity = velocity;
    events_.push_back(s);
}

void InputEvents::noteOff(uint32_t time, int16_t key, int16_t port) {
    Storage s{};
    s.note.header = header(sizeof(clap_event_note), time, CLAP_EVENT_NOTE_OFF);
    s.note.note_id = 7;
    s.note.port_index = port;
    s.note.channel = 0;
    s.note.key = key;
    s.note.velocity = 0.0;
    events_.push_back(s);
}

void InputEvents::midi(uint32_t time, uint8_t status, uint8_t data1, uint8_t data2, uint16_t port) {
    Storage s{};
    s.midi.header = header(sizeof(clap_event_midi), time, CLAP_EVENT_MIDI);
    s.midi.port_index = port;
    s.midi.data[0] = status;
    s.midi.data[1] = data1;
    s.midi.data[2] = data2;
    events_.push_back(s);
}

void InputEvents::transport(uint32_t time, const clap_event_transport& t) {
    Storage s{};
    s.transport = t;
    s.transport.header = header(sizeof(clap_event_transport), time, CLAP_EVENT_TRANSPORT);
    events_.push_back(s);
}

OutputEvents::OutputEvents() {
    list_.ctx = this;
    list_.try_push = tryPush;
    events.reserve(1024);
}

bool OutputEvents::tryPush(const clap_output_events* l, const clap_event_header* e) {
    auto* self = static_cast<OutputEvents*>(l->ctx);
    Event out;
    out.type = e->type;
    out.size = e->size;
    out.time = e->time;
    if (e->type == CLAP_EVENT_PARAM_VALUE) {
        auto* v = reinterpret_cast<const clap_event_param_value*>(e);
        out.paramId = v->param_id;
        out.value = v->value;
    } else if (e->type == CLAP_EVENT_PARAM_GESTURE_BEGIN || e->type == CLAP_EVENT_PARAM_GESTURE_END) {
        out.paramId = reinterpret_cast<const clap_event_param_gesture*>(e)->param_id;
    }
    if (self->events.size() < self->events.capacity())
        self->events.push_back(out);
    else
        ++self->dropped;
    return true;
}

// ---- audio ----

void AudioPorts::addPort(uint32_t channels, uint32_t frames, float fill) {
    data_.emplace_back(channels, std::vector<float>(frames, fill));
}

clap_audio_buffer* AudioPorts::buffers() {
    pointers_.assign(data_.size(), {});
    buffers_.assign(data_.size(), clap_audio_buffer{});
    for (std::size_t p = 0; p < data_.size(); ++p) {
        for (auto& ch : data_[p]) pointers_[p].push_back(ch.data());
        buffers_[p].data32 = pointers_[p].empty() ? nullptr : pointers_[p].data();
        buffers_[p].channel_count = static_cast<uint32_t>(pointers_[p].size());
    }
    return buffers_.empty() ? nullptr : buffers_.data();
}

// ---- streams ----

OutputStream::OutputStream(std::size_t maxWrite) : maxWrite(maxWrite) {
    stream_.ctx = this;
    stream_.write = write;
}

int64_t OutputStream::write(const clap_ostream* s, const void* buffer, uint64_t size) {
    auto* self = static_cast<OutputStream*>(s->ctx);
    ++self->writes;
    if (self->data.size() >= self->failAfter) return self->failValue;
    std::size_t n = static_cast<std::size_t>(size);
    if (n > self->maxWrite) n = self->maxWrite;
    if (n > self->failAfter - self->data.size()) n = self->failAfter - self->data.size();
    self->data.append(static_cast<const char*>(buffer), n);
    return static_cast<int64_t>(n);
}

InputStream::InputStream(std::string text, std::size_t maxRead) : data_(std::move(text)), maxRead_(maxRead) {
    stream_.ctx = this;
    stream_.read = read;
}

int64_t InputStream::read(const clap_istream* s, void* buffer, uint64_t size) {
    auto* self = static_cast<InputStream*>(s->ctx);
    ++self->reads;
    if (self->pos_ >= self->failAt) return -1;
    std::size_t n = static_cast<std::size_t>(size);
    if (n > self->maxRead_) n = self->maxRead_;
    if (n > self->data_.size() - self->pos_) n = self->data_.size() - self->pos_;
    if (n > self->failAt - self->pos_) n = self->failAt - self->pos_;
    std::memcpy(buffer, self->data_.data() + self->pos_, n);
    self->pos_ += n;
    return static_cast<int64_t>(n);
}

// ---- plug-in ----

void TestHost::learnValues(const std::vector<std::pair<clap_id, double>>& values) {
    // Not a structured binding: clang 14 (the fuzz build's) cannot capture one.
    for (const auto& heard : values) {
        const clap_id id = heard.first;
        auto it = std::find_if(learnt.begin(), learnt.end(), [&](const auto& e) { return e.first == id; });
        if (it == learnt.end())
            learnt.emplace_back(id, heard.second);
        else
            it->second = heard.second;
    }
}

PluginInstance::PluginInstance(const ClapModule& module, TestHost& host, const char* pluginId) {
    if (!module.loaded()) throw std::runtime_error("module not loaded: " + module.error());
    const clap_plugin_descriptor* d = module.factory()->get_plugin_descriptor(module.factory(), 0);
    plugin_ = module.factory()->create_plugin(module.factory(), host.clapHost(), pluginId ? pluginId : d->id);
    if (!plugin_) throw std::runtime_error("create_plugin failed");
    if (!plugin_->init(plugin_)) throw std::runtime_error("plugin init failed");
}

PluginInstance::~PluginInstance() {
    deactivate();
    plugin_->destroy(plugin_);
}

bool PluginInstance::activate(double sampleRate, uint32_t maxFrames) {
    deactivate();
    active_ = plugin_->activate(plugin_, sampleRate, 1, maxFrames);
    if (active_) processing_ = plugin_->start_processing(plugin_);
    return active_;
}

void PluginInstance::deactivate() {
    if (processing_) plugin_->stop_processing(plugin_);
    processing_ = false;
    if (active_) plugin_->deactivate(plugin_);
    active_ = false;
}

clap_process_status PluginInstance::process(AudioPorts& in, AudioPorts& out, uint32_t frames,
                                            const InputEvents* events, OutputEvents* outEvents,
                                            const clap_event_transport* transport) {
    return process(makeProcess(in, out, frames, events, outEvents, transport));
}

clap_process PluginInstance::makeProcess(AudioPorts& in, AudioPorts& out, uint32_t frames, const InputEvents* events,
                                         OutputEvents* outEvents, const clap_event_transport* transport) {
    static const InputEvents empty;
    static OutputEvents discard;
    clap_process p{};
    p.steady_time = steady_;
    p.frames_count = frames;
    p.transport = transport;
    p.audio_inputs = in.buffers();
    p.audio_inputs_count = in.count();
    p.audio_outputs = out.buffers();
    p.audio_outputs_count = out.count();
    p.in_events = (events ? events : &empty)->list();
    discard.events.clear();
    p.out_events = (outEvents ? outEvents : &discard)->list();
    steady_ += frames;
    return p;
}

std::string PluginInstance::saveState() const {
    OutputStream out;
    return state()->save(plugin_, out.stream()) ? out.data : "<false>";
}

bool PluginInstance::loadState(const std::string& text) const {
    InputStream in(text);
    return state()->load(plugin_, in.stream());
}

double PluginInstance::value(clap_id id) const {
    double v = std::nan("");
    params()->get_value(plugin_, id, &v);
    return v;
}

std::string PluginInstance::text(clap_id id, double value, uint32_t capacity) const {
    std::vector<char> buf(capacity + 1, '#');
    if (!params()->value_to_text(plugin_, id, value, buf.data(), capacity)) return "<false>";
    return std::string(buf.data());
}

clap_event_transport makeTransport(bool playing, double tempo, double beat, double barStart, uint16_t num,
                                   uint16_t den) {
    clap_event_transport t{};
    t.header = clap_event_header{sizeof t, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_TRANSPORT, 0};
    t.flags = CLAP_TRANSPORT_HAS_TEMPO | CLAP_TRANSPORT_HAS_BEATS_TIMELINE | CLAP_TRANSPORT_HAS_TIME_SIGNATURE |
              (playing ? CLAP_TRANSPORT_IS_PLAYING : 0);
    t.tempo = tempo;
    t.song_pos_beats = static_cast<clap_beattime>(std::llround(beat * 0x1p31));
    t.bar_start = static_cast<clap_beattime>(std::llround(barStart * 0x1p31));
    t.tsig_num = num;
    t.tsig_denom = den;
    return t;
}

} // namespace kit::test
