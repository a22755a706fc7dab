/*
 * Loads the first plug-in of a CLAP file and drives it as a minimal host. The constructor fetches
 * the extensions once; the public methods that need one return false or an empty result when it is
 * missing. Parameters are addressed by text key, which keyedIds pairs with CLAP ids, and set sends
 * the parsed value as a single flushed event. A caller checks ready(), applies state, preset and
 * settings, then calls activate and feeds blocks to process, which also keeps the running frame
 * position.
 */
#include "tools/snapter-render/PluginSession.h"

#include <cmath>

#include "kit/clapapi/ParamValueEvent.h"

namespace ozr::render {
namespace {

// Answers every extension query with null, so the plug-in sees a host that supports only the bare
// clap_host calls.
const void* noHostExtension(const clap_host*, const char*) { return nullptr; }
// Stands in for all three host requests (restart, process, main-thread callback), which are
// accepted and then ignored.
void noRequest(const clap_host*) {}

// An input event list holding at most one parameter value.
struct OneValue {
    clap_event_param_value event{};
    bool present = false;
    // The list carries the object's own address as its context, so a OneValue must stay where it
    // was built: a copy's list would still read the original.
    clap_input_events list{this, size, get};

    static uint32_t size(const clap_input_events* l) { return static_cast<const OneValue*>(l->ctx)->present ? 1 : 0; }
    static const clap_event_header* get(const clap_input_events* l, uint32_t index) {
        auto* self = static_cast<const OneValue*>(l->ctx);
        return (self->present && index == 0) ? &self->event.header : nullptr;
    }
};

// Returns true so that the plug-in regards its output events as taken, although nothing is kept.
const clap_output_events kDiscard{nullptr, [](const clap_output_events*, const clap_event_header*) { return true; }};
const OneValue kNoEvents;

// Follows the CLAP stream contract: a byte count, 0 at the end of the file, -1 on error. Bytes
// read before an error are still returned; the error flag stays set on the file, so a following
// call that reads nothing reports it.
int64_t readFile(const clap_istream* s, void* buffer, uint64_t size) {
    auto* f = static_cast<std::FILE*>(s->ctx);
    const std::size_t n = std::fread(buffer, 1, size, f);
    return (n == 0 && std::ferror(f)) ? -1 : static_cast<int64_t>(n);
}

// A short write returns what was written, so 40 of 100 bytes gives 40 and the plug-in may continue
// from there. Only a write that makes no progress is an error; a request for 0 bytes returns 0.
int64_t writeFile(const clap_ostream* s, const void* buffer, uint64_t size) {
    auto* f = static_cast<std::FILE*>(s->ctx);
    const std::size_t n = std::fwrite(buffer, 1, size, f);
    return (n == 0 && size > 0) ? -1 : static_cast<int64_t>(n);
}

} // namespace

// Each early return leaves plugin_ null and error_ set, which is what ready() and the destructor
// go by.
PluginSession::PluginSession(const std::string& modulePath) : module_(modulePath) {
    if (!module_.loaded()) {
        error_ = module_.error();
        return;
    }
    const clap_plugin_factory* factory = module_.factory();
    if (factory->get_plugin_count(factory) == 0) {
        error_ = "the file offers no plug-in";
        return;
    }
    const clap_plugin_descriptor* d = factory->get_plugin_descriptor(factory, 0);
    // The plug-in keeps the pointer to host_ for its whole life, so the struct is a member and not
    // a local; the deleted copy operations keep its address fixed.
    host_ = clap_host{CLAP_VERSION, this,           "snapter-render", "Quorvik", "", SNAPTER_VERSION,
                      noHostExtension, noRequest, noRequest,        noRequest};
    const clap_plugin* p = d ? factory->create_plugin(factory, &host_, d->id) : nullptr;
    // CLAP requires an instance whose init failed to be destroyed by the host, hence the destroy
    // call before giving up.
    if (!p || !p->init(p)) {
        if (p) p->destroy(p);
        error_ = "the plug-in could not be created";
        return;
    }
    plugin_ = p;
    // CLAP forbids get_extension before init has succeeded. Any of these pointers may be null
    // afterwards.
    params_ = static_cast<const clap_plugin_params*>(p->get_extension(p, CLAP_EXT_PARAMS));
    paramKeys_ = static_cast<const kit_plugin_param_keys*>(p->get_extension(p, KIT_EXT_PARAM_KEYS));
    state_ = static_cast<const clap_plugin_state*>(p->get_extension(p, CLAP_EXT_STATE));
    presets_ = static_cast<const kit_plugin_presets*>(p->get_extension(p, KIT_EXT_PRESETS));
    latency_ = static_cast<const clap_plugin_latency*>(p->get_extension(p, CLAP_EXT_LATENCY));
    if (auto* render = static_cast<const clap_plugin_render*>(p->get_extension(p, CLAP_EXT_RENDER)))
        render->set(p, CLAP_RENDER_OFFLINE);
}

// The vector travels through the C callback as its context pointer. Entries are appended as they
// arrive, so those delivered before a failure remain in out.
bool PluginSession::listPresets(std::vector<Preset>& out) const {
    if (!presets_) return false;
    return presets_->list(plugin_, &out, [](void* context, const char* name, const char* category) {
        static_cast<std::vector<Preset>*>(context)->push_back({name, category});
    });
}

bool PluginSession::applyPreset(const std::string& name) { return presets_ && presets_->apply(plugin_, name.c_str()); }

// CLAP demands this order: stop processing, deactivate, destroy. module_ is a member and is
// released only after this body, so the plug-in's code is still loaded while destroy runs.
PluginSession::~PluginSession() {
    if (!plugin_) return;
    if (active_) {
        plugin_->stop_processing(plugin_);
        plugin_->deactivate(plugin_);
    }
    plugin_->destroy(plugin_);
}

// Leaves out parameters without info or without a key, so the result can be shorter than the
// parameter count. It asks the plug-in afresh on each call.
std::vector<std::pair<clap_id, std::string>> PluginSession::keyedIds() const {
    std::vector<std::pair<clap_id, std::string>> out;
    if (!params_ || !paramKeys_) return out;
    const uint32_t count = params_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info info;
        char key[CLAP_NAME_SIZE];
        if (params_->get_info(plugin_, i, &info) && paramKeys_->get(plugin_, info.id, key, sizeof key))
            out.emplace_back(info.id, key);
    }
    return out;
}

std::vector<std::string> PluginSession::keys() const {
    std::vector<std::string> out;
    for (auto& [id, key] : keyedIds()) out.push_back(std::move(key));
    return out;
}

// Takes the first exact match and leaves id untouched when there is none. A missing extension
// looks the same as an unknown key, since keyedIds is then empty.
bool PluginSession::findId(std::string_view key, clap_id& id) const {
    for (const auto& [candidate, name] : keyedIds()) {
        if (name != key) continue;
        id = candidate;
        return true;
    }
    return false;
}

// Hands the plug-in one event at time 0 outside of process. The event lives on the stack, just for
// the duration of the flush.
void PluginSession::flushValue(clap_id id, double value) {
    OneValue ev;
    ev.event = kit::clap::paramValueEvent(0, id, value);
    ev.present = true;
    params_->flush(plugin_, &ev.list, &kDiscard);
}

PluginSession::SetResult PluginSession::set(std::string_view key, std::string_view text) {
    clap_id id = 0;
    if (!findId(key, id)) return SetResult::UnknownKey;
    // A string_view need not end in a null character, but text_to_value expects a C string.
    const std::string terminated(text);
    double value = 0.0;
    // Empty text is refused before the plug-in's parser sees it, and a parsed infinity or NaN is
    // refused after. The range is not checked here.
    if (terminated.empty() || !params_->text_to_value(plugin_, id, terminated.c_str(), &value) || !std::isfinite(value))
        return SetResult::BadValue;
    flushValue(id, value);
    return SetResult::Stored;
}

std::optional<double> PluginSession::value(std::string_view key) const {
    clap_id id = 0;
    double v = 0.0;
    if (!findId(key, id) || !params_->get_value(plugin_, id, &v)) return std::nullopt;
    return v;
}

// Needs only the params extension, so it also reports parameters that have no key. The comparison
// with the default is exact, and "%g" is the fallback when the plug-in cannot format the value.
std::vector<std::string> PluginSession::changedSettings() const {
    std::vector<std::string> out;
    if (!params_) return out;
    const uint32_t count = params_->count(plugin_);
    for (uint32_t i = 0; i < count; ++i) {
        clap_param_info info;
        double value = 0.0;
        if (!params_->get_info(plugin_, i, &info) || !params_->get_value(plugin_, info.id, &value)) continue;
        if (value == info.default_value) continue;
        char text[64] = "";
        if (!params_->value_to_text(plugin_, info.id, value, text, sizeof text)) std::snprintf(text, sizeof text, "%g", value);
        out.push_back(std::string(info.name) + " " + text);
    }
    return out;
}

// The caller opens and closes the file; the stream only wraps it during the call.
bool PluginSession::loadState(std::FILE* file) {
    const clap_istream stream{file, readFile};
    return state_ && state_->load(plugin_, &stream);
}

bool PluginSession::saveState(std::FILE* file) {
    const clap_ostream stream{file, writeFile};
    return state_ && state_->save(plugin_, &stream);
}

// Announces blocks of 1 to maxFrames frames, and process must stay within that. On failure active_
// stays false, so the destructor skips the stop and deactivate calls.
bool PluginSession::activate(double sampleRate, std::uint32_t maxFrames) {
    if (!plugin_->activate(plugin_, sampleRate, 1, maxFrames)) return false;
    active_ = true;
    plugin_->start_processing(plugin_);
    return true;
}

// CLAP lets a host ask for latency only on an activated plug-in, so before that the answer is 0.
std::uint32_t PluginSession::latency() const { return (active_ && latency_) ? latency_->get(plugin_) : 0; }

void PluginSession::process(const float* inL, const float* inR, float* outL, float* outR, std::uint32_t frames) {
    // CLAP uses one buffer type for both directions, with non-const sample pointers, so the inputs
    // must shed their const.
    float* ins[2] = {const_cast<float*>(inL), const_cast<float*>(inR)};
    float* outs[2] = {outL, outR};
    clap_audio_buffer in{}, out{};
    in.data32 = ins;
    in.channel_count = 2;
    out.data32 = outs;
    out.channel_count = 2;
    clap_process p{};
    p.steady_time = steadyTime_;
    p.frames_count = frames;
    p.audio_inputs = &in;
    p.audio_inputs_count = 1;
    p.audio_outputs = &out;
    p.audio_outputs_count = 1;
    p.in_events = &kNoEvents.list;
    p.out_events = &kDiscard;
    plugin_->process(plugin_, &p);
    // The next block's steady_time continues where this one ended: two blocks of 512 start at 0
    // and 512.
    steadyTime_ += frames;
}

} // namespace ozr::render
