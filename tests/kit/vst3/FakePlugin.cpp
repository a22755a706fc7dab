#include "tests/kit/vst3/FakePlugin.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace kit::test {
namespace {

FakePlugin* gLast = nullptr;

FakePlugin* self(const clap_plugin* p) { return static_cast<FakePlugin*>(p->plugin_data); }

void apply(FakePlugin* f, const clap_input_events* in) {
    for (uint32_t i = 0; in && i < in->size(in); ++i) {
        const clap_event_header* h = in->get(in, i);
        if (h->space_id != CLAP_CORE_EVENT_SPACE_ID || h->type != CLAP_EVENT_PARAM_VALUE) continue;
        const auto* v = reinterpret_cast<const clap_event_param_value*>(h);
        f->received.push_back({h->time, v->param_id, v->value});
        if (v->param_id == kFakeLevel) f->level = v->value;
        if (v->param_id == kFakeMode) f->mode = v->value;
    }
}

void pushPending(FakePlugin* f, const clap_output_events* out) {
    // Gestures bracket the values: begins first, then values, then ends.
    for (const auto& g : f->pendingGestures)
        if (g.header.type == CLAP_EVENT_PARAM_GESTURE_BEGIN) out->try_push(out, &g.header);
    for (const auto& v : f->pendingValues) out->try_push(out, &v.header);
    for (const auto& g : f->pendingGestures)
        if (g.header.type == CLAP_EVENT_PARAM_GESTURE_END) out->try_push(out, &g.header);
    f->pendingGestures.clear();
    f->pendingValues.clear();
}

// ---- params ----

uint32_t paramsCount(const clap_plugin*) { return 2; }
bool paramsInfo(const clap_plugin*, uint32_t index, clap_param_info* info) {
    if (index > 1) return false;
    *info = clap_param_info{};
    info->id = index == 0 ? kFakeLevel : kFakeMode;
    info->flags = CLAP_PARAM_IS_AUTOMATABLE | (index == 1 ? CLAP_PARAM_IS_STEPPED : 0);
    std::snprintf(info->name, sizeof info->name, "%s", index == 0 ? "Level" : "Mode");
    info->min_value = 0;
    info->max_value = index == 0 ? 1 : 3;
    info->default_value = index == 0 ? 0.5 : 0;
    return true;
}
bool paramsValue(const clap_plugin* p, clap_id id, double* v) {
    if (id == kFakeLevel) *v = self(p)->level;
    else if (id == kFakeMode) *v = self(p)->mode;
    else return false;
    return true;
}
bool paramsToText(const clap_plugin*, clap_id id, double v, char* out, uint32_t size) {
    if (id != kFakeLevel && id != kFakeMode) return false;
    std::snprintf(out, size, id == kFakeLevel ? "%.2f dB" : "mode %.0f", v);
    return true;
}
bool paramsFromText(const clap_plugin*, clap_id id, const char* text, double* v) {
    if (id != kFakeLevel && id != kFakeMode) return false;
    if (id == kFakeMode) return std::sscanf(text, "mode %lf", v) == 1;
    return std::sscanf(text, "%lf", v) == 1;
}
void paramsFlush(const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) {
    apply(self(p), in);
    pushPending(self(p), out);
}
const clap_plugin_params kParams{paramsCount, paramsInfo, paramsValue, paramsToText, paramsFromText, paramsFlush};

// ---- ports, latency, state ----

uint32_t portsCount(const clap_plugin*, bool) { return 1; }
bool portsGet(const clap_plugin*, uint32_t index, bool input, clap_audio_port_info* info) {
    if (index != 0) return false;
    *info = clap_audio_port_info{};
    info->id = 0;
    std::snprintf(info->name, sizeof info->name, "%s", input ? "In" : "Out");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    info->channel_count = 2;
    info->port_type = CLAP_PORT_STEREO;
    info->in_place_pair = 0;
    return true;
}
const clap_plugin_audio_ports kPorts{portsCount, portsGet};

uint32_t latencyGet(const clap_plugin* p) { return self(p)->latency; }
const clap_plugin_latency kLatency{latencyGet};

const clap_plugin_tail kTail{[](const clap_plugin*) -> uint32_t { return 4800; }};

bool stateSave(const clap_plugin* p, const clap_ostream* s) {
    char text[64];
    const int n = std::snprintf(text, sizeof text, "fake %.17g %.17g", self(p)->level, self(p)->mode);
    return s->write(s, text, static_cast<uint64_t>(n)) == n;
}
bool stateLoad(const clap_plugin* p, const clap_istream* s) {
    std::string text;
    char buf[8];
    int64_t n = 0;
    while ((n = s->read(s, buf, sizeof buf)) > 0) text.append(buf, static_cast<std::size_t>(n));
    if (n < 0) return false;
    double l = 0, m = 0;
    if (std::sscanf(text.c_str(), "fake %lf %lf", &l, &m) != 2) return false;
    self(p)->level = l;
    self(p)->mode = m;
    if (auto* params = self(p)->hostExtension<clap_host_params>(CLAP_EXT_PARAMS)) params->rescan(self(p)->host, CLAP_PARAM_RESCAN_VALUES);
    return true;
}
const clap_plugin_state kState{stateSave, stateLoad};

// ---- gui, timer, fd ----

bool guiSupported(const clap_plugin*, const char* api, bool floating) {
    return !floating && api && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}
bool guiPreferred(const clap_plugin*, const char** api, bool* floating) {
    *api = CLAP_WINDOW_API_X11;
    *floating = false;
    return true;
}
bool guiCreate(const clap_plugin* p, const char*, bool) {
    FakePlugin* f = self(p);
    f->guiCreated = true;
    if (auto* t = f->hostExtension<clap_host_timer_support>(CLAP_EXT_TIMER_SUPPORT)) t->register_timer(f->host, 16, &f->timer);
    if (f->wantFd)
        if (auto* fd = f->hostExtension<clap_host_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT))
            fd->register_fd(f->host, 42, CLAP_POSIX_FD_READ);
    return true;
}
void guiDestroy(const clap_plugin* p) {
    FakePlugin* f = self(p);
    if (f->timer != CLAP_INVALID_ID)
        if (auto* t = f->hostExtension<clap_host_timer_support>(CLAP_EXT_TIMER_SUPPORT)) t->unregister_timer(f->host, f->timer);
    if (f->wantFd)
        if (auto* fd = f->hostExtension<clap_host_posix_fd_support>(CLAP_EXT_POSIX_FD_SUPPORT)) fd->unregister_fd(f->host, 42);
    f->timer = CLAP_INVALID_ID;
    f->guiCreated = false;
}
bool guiSetScale(const clap_plugin* p, double s) {
    self(p)->scale = s;
    return true;
}
bool guiGetSize(const clap_plugin* p, uint32_t* w, uint32_t* h) {
    *w = self(p)->width;
    *h = self(p)->height;
    return true;
}
bool guiCanResize(const clap_plugin*) { return true; }
bool guiHints(const clap_plugin*, clap_gui_resize_hints*) { return false; }
bool guiAdjust(const clap_plugin*, uint32_t* w, uint32_t* h) {
    if (*w < 100) *w = 100;
    if (*h < 100) *h = 100;
    return true;
}
bool guiSetSize(const clap_plugin* p, uint32_t w, uint32_t h) {
    if (w < 100 || h < 100) return false;
    self(p)->width = w;
    self(p)->height = h;
    return true;
}
bool guiSetParent(const clap_plugin* p, const clap_window* w) {
    self(p)->parent = static_cast<uintptr_t>(w->x11);
    return true;
}
bool guiTransient(const clap_plugin*, const clap_window*) { return false; }
void guiTitle(const clap_plugin*, const char*) {}
bool guiShow(const clap_plugin*) { return true; }
bool guiHide(const clap_plugin*) { return true; }
const clap_plugin_gui kGui{guiSupported, guiPreferred, guiCreate,     guiDestroy,   guiSetScale, guiGetSize,
                           guiCanResize, guiHints,     guiAdjust,     guiSetSize,   guiSetParent, guiTransient,
                           guiTitle,     guiShow,      guiHide};

const clap_plugin_timer_support kTimer{[](const clap_plugin* p, clap_id) { ++self(p)->timerTicks; }};
const clap_plugin_render kRender{[](const clap_plugin*) { return false; },
                                 [](const clap_plugin* p, clap_plugin_render_mode mode) {
                                     self(p)->renderMode = mode;
                                     return true;
                                 }};
const clap_plugin_posix_fd_support kFd{[](const clap_plugin* p, int, clap_posix_fd_flags_t) { ++self(p)->fdCalls; }};

// ---- plug-in ----

const void* getExtension(const clap_plugin*, const char* id) {
    if (!std::strcmp(id, CLAP_EXT_PARAMS)) return &kParams;
    if (!std::strcmp(id, CLAP_EXT_AUDIO_PORTS)) return &kPorts;
    if (!std::strcmp(id, CLAP_EXT_LATENCY)) return &kLatency;
    if (!std::strcmp(id, CLAP_EXT_TAIL)) return &kTail;
    if (!std::strcmp(id, CLAP_EXT_STATE)) return &kState;
    if (!std::strcmp(id, CLAP_EXT_GUI)) return &kGui;
    if (!std::strcmp(id, CLAP_EXT_TIMER_SUPPORT)) return &kTimer;
    if (!std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT)) return &kFd;
    if (!std::strcmp(id, CLAP_EXT_RENDER)) return &kRender;
    return nullptr;
}

clap_process_status process(const clap_plugin* p, const clap_process* d) {
    FakePlugin* f = self(p);
    apply(f, d->in_events);
    pushPending(f, d->out_events);
    f->blockFrames.push_back(d->frames_count);
    if (auto* check = f->hostExtension<clap_host_thread_check>(CLAP_EXT_THREAD_CHECK)) {
        f->audioThreadInProcess = check->is_audio_thread(f->host);
        f->mainThreadInProcess = check->is_main_thread(f->host);
    }
    if (d->transport) {
        f->sawTransport = true;
        f->transportTempo = d->transport->tempo;
    }
    for (uint32_t c = 0; c < 2 && d->audio_inputs_count && d->audio_outputs_count; ++c)
        for (uint32_t i = 0; i < d->frames_count; ++i)
            d->audio_outputs[0].data32[c][i] = d->audio_inputs[0].data32[c][i] * static_cast<float>(f->level);
    if (d->audio_outputs_count) d->audio_outputs[0].constant_mask = f->outputMask;
    return CLAP_PROCESS_CONTINUE;
}

const clap_plugin* create(const clap_plugin_factory*, const clap_host* host, const char* id) {
    if (!id || std::strcmp(id, kFakeDescriptor.id) != 0) return nullptr;
    auto* f = new FakePlugin;
    f->host = host;
    f->plugin.desc = &kFakeDescriptor;
    f->plugin.plugin_data = f;
    f->plugin.init = [](const clap_plugin*) { return true; };
    f->plugin.destroy = [](const clap_plugin* p) {
        if (gLast == self(p)) gLast = nullptr;
        delete self(p);
    };
    f->plugin.activate = [](const clap_plugin* p, double rate, uint32_t, uint32_t maxFrames) {
        self(p)->active = true;
        ++self(p)->activations;
        self(p)->sampleRate = rate;
        self(p)->maxFrames = maxFrames;
        return true;
    };
    f->plugin.deactivate = [](const clap_plugin* p) { self(p)->active = false; };
    f->plugin.start_processing = [](const clap_plugin* p) { return self(p)->processing = true; };
    f->plugin.stop_processing = [](const clap_plugin* p) { self(p)->processing = false; };
    f->plugin.reset = [](const clap_plugin*) {};
    f->plugin.process = process;
    f->plugin.get_extension = getExtension;
    f->plugin.on_main_thread = [](const clap_plugin* p) { ++self(p)->mainThreadCallbacks; };
    gLast = f;
    return &f->plugin;
}

const char* kFeatures[] = {"audio-effect", "compressor", "limiter", "stereo", "unknown-thing", nullptr};

const clap_plugin_factory kFactory{
    [](const clap_plugin_factory*) -> uint32_t { return 1; },
    [](const clap_plugin_factory*, uint32_t i) -> const clap_plugin_descriptor* { return i == 0 ? &kFakeDescriptor : nullptr; },
    create,
};

} // namespace

const clap_plugin_descriptor kFakeDescriptor{kit::kClapVersion, "org.example.fake", "Fake", "Example Audio",
                                             "https://example.org", "", "", "2.1.0", "a fake", kFeatures};

void FakePlugin::queueEdit(clap_id id, double value) {
    clap_event_param_gesture g{{sizeof g, 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_GESTURE_BEGIN, 0}, id};
    pendingGestures.push_back(g);
    g.header.type = CLAP_EVENT_PARAM_GESTURE_END;
    pendingGestures.push_back(g);
    pendingValues.push_back({{sizeof(clap_event_param_value), 0, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0},
                             id, nullptr, -1, -1, -1, -1, value});
    if (id == kFakeLevel) level = value;
    if (id == kFakeMode) mode = value;
}

const clap_plugin_factory* fakeFactory() { return &kFactory; }
FakePlugin* lastFake() { return gLast; }

} // namespace kit::test
