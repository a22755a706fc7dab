/*
 * Translates the host's calls on the plain extension tables into calls on the Plugin object. A
 * function that needs the object first gets it from the record and answers false, 0 or nothing
 * when there is none; the others give fixed answers. Results go out through the host's pointers,
 * with texts cut to fit by copyName. State and preset calls catch every exception, since none may
 * cross the C boundary into the host. The tables are constants, reached through the getters at the
 * end.
 */
#include "kit/clap/PluginExtensions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

#include "kit/plugin/Plugin.h"

namespace kit::clap {

// Cuts by bytes and always terminates: "Sidechain" with a capacity of 5 becomes "Side".
void copyName(char* dest, std::size_t capacity, const char* text, std::size_t length) {
    // Without this, capacity - 1 would wrap round to the largest size and nothing would be cut.
    if (capacity == 0) return;
    const std::size_t n = std::min(length, capacity - 1);
    // An empty text may come with a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (n) std::memcpy(dest, text, n);
    dest[n] = '\0';
}

namespace {

void copyName(char* dest, std::size_t capacity, std::string_view text) {
    // The qualified name is needed: in this namespace the overload with three parameters hides the
    // outer one.
    clap::copyName(dest, capacity, text.data(), text.size());
}

// ---- clap.params ----

uint32_t paramsCount(const clap_plugin* p) {
    auto* self = Plugin::fromClap(p);
    return self ? static_cast<uint32_t>(self->params().count()) : 0;
}

bool paramsGetInfo(const clap_plugin* p, uint32_t index, clap_param_info* info) {
    auto* self = Plugin::fromClap(p);
    if (!self || !info || index >= self->params().count()) return false;
    const ParamSpec& spec = self->params().specAt(index);
    *info = clap_param_info{};
    info->id = spec.id;
    // A hidden parameter is not offered for automation; it gets one flag or the other, and the
    // stepped and enum flags are added to either.
    info->flags = spec.hidden ? CLAP_PARAM_IS_HIDDEN : CLAP_PARAM_IS_AUTOMATABLE;
    if (isStepped(spec)) info->flags |= CLAP_PARAM_IS_STEPPED;
    if (spec.kind == ParamKind::Choice) info->flags |= CLAP_PARAM_IS_ENUM;
    info->cookie = nullptr;
    copyName(info->name, CLAP_NAME_SIZE, spec.name);
    info->min_value = spec.min;
    info->max_value = spec.max;
    info->default_value = spec.defaultValue;
    return true;
}

bool paramsGetValue(const clap_plugin* p, clap_id id, double* value) {
    auto* self = Plugin::fromClap(p);
    // The id is looked up first, so getValue is asked only about parameters that exist.
    if (!self || !value || !self->params().findSpec(id)) return false;
    *value = self->params().getValue(id);
    return true;
}

bool paramsValueToText(const clap_plugin* p, clap_id id, double value, char* out, uint32_t capacity) {
    auto* self = Plugin::fromClap(p);
    if (!self || !out || capacity == 0) return false;
    const ParamSpec* spec = self->params().findSpec(id);
    if (!spec) return false;
    // A text too long for the buffer is cut and still counts as a success.
    copyName(out, capacity, self->edits().formatParameter(*spec, value));
    return true;
}

bool paramsTextToValue(const clap_plugin* p, clap_id id, const char* text, double* value) {
    auto* self = Plugin::fromClap(p);
    if (!self || !text || !value) return false;
    const ParamSpec* spec = self->params().findSpec(id);
    if (!spec) return false;
    auto parsed = self->edits().parseParameter(*spec, text);
    // Text that does not parse leaves the host's value untouched.
    if (!parsed) return false;
    *value = *parsed;
    return true;
}

void paramsFlush(const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) {
    if (auto* self = Plugin::fromClap(p)) self->flushParams(in, out);
}

const clap_plugin_params kParams{paramsCount, paramsGetInfo, paramsGetValue, paramsValueToText, paramsTextToValue,
                                 paramsFlush};

// ---- clap.state ----

bool stateSave(const clap_plugin* p, const clap_ostream* stream) {
    auto* self = Plugin::fromClap(p);
    if (!self || !stream || !stream->write) return false;
    try {
        const std::string text = self->saveState();
        std::size_t done = 0;
        // A stream may take fewer bytes than offered, so the rest is offered again. If it takes
        // 4096 at a time, a text of 10000 bytes goes out in three writes, the last of 1808.
        while (done < text.size()) {
            const int64_t n = stream->write(stream, text.data() + done, text.size() - done);
            // Zero counts as a failure too, as a stream that takes nothing would keep the loop
            // running for ever.
            if (n <= 0) return false;
            // Limited to what was offered: a larger answer would carry done past the end of the
            // text.
            done += std::min(static_cast<std::size_t>(n), text.size() - done);
        }
        return true;
    } catch (...) {
        return false;
    }
}

bool stateLoad(const clap_plugin* p, const clap_istream* stream) {
    auto* self = Plugin::fromClap(p);
    if (!self || !stream || !stream->read) return false;
    try {
        std::string text;
        char chunk[4096];
        // Reads until the stream answers 0, its end. The plug-in sees the text only when it is
        // complete, so a read error leaves its state as it was.
        for (;;) {
            const int64_t n = stream->read(stream, chunk, sizeof chunk);
            if (n < 0) return false;
            if (n == 0) break;
            // Limited to the chunk, so an answer larger than the request never reads past the
            // buffer.
            text.append(chunk, std::min(static_cast<std::size_t>(n), sizeof chunk));
        }
        return self->loadState(text);
    } catch (...) {
        return false;
    }
}

const clap_plugin_state kState{stateSave, stateLoad};

// ---- kit.presets/1 ----

bool presetsList(const clap_plugin* p, void* context, void (*add)(void*, const char*, const char*)) {
    auto* self = Plugin::fromClap(p);
    if (!self || !add) return false;
    try {
        for (const PresetEntry& e : self->presetEntries()) add(context, e.name.c_str(), e.category.c_str());
        // The entries found have been passed to add by now, so false can follow a partial list.
        return !self->presetListingFailed();
    } catch (...) {
        return false;
    }
}

bool presetsApply(const clap_plugin* p, const char* name) {
    auto* self = Plugin::fromClap(p);
    if (!self || !name) return false;
    try {
        return self->applyPreset(name);
    } catch (...) {
        return false;
    }
}

const kit_plugin_presets kPresets{presetsList, presetsApply};

// ---- clap.latency ----

uint32_t latencyGet(const clap_plugin* p) {
    auto* self = Plugin::fromClap(p);
    return self ? self->announcedLatency() : 0;
}

const clap_plugin_latency kLatency{latencyGet};

// ---- clap.tail ----

uint32_t tailGet(const clap_plugin* p) {
    auto* self = Plugin::fromClap(p);
    return self ? self->tailSamples() : 0;
}

const clap_plugin_tail kTail{tailGet};

// ---- clap.render ----

bool renderHardRealtime(const clap_plugin*) { return false; }

bool renderSet(const clap_plugin* p, clap_plugin_render_mode mode) {
    auto* self = Plugin::fromClap(p);
    if (!self) return false;
    // Every mode other than offline counts as real time.
    self->setOfflineRender(mode == CLAP_RENDER_OFFLINE);
    return true;
}

const clap_plugin_render kRender{renderHardRealtime, renderSet};

// ---- clap.audio-ports ----

uint32_t audioPortsCount(const clap_plugin* p, bool isInput) {
    auto* self = Plugin::fromClap(p);
    if (!self) return 0;
    // There is one output in every mode; only the number of inputs varies, from none for a
    // note-input plug-in to two with a sidechain.
    if (!isInput) return 1;
    if (self->mode() == PluginMode::NoteInput) return 0;
    return self->hasSidechain() ? 2 : 1;
}

bool audioPortsGet(const clap_plugin* p, uint32_t index, bool isInput, clap_audio_port_info* info) {
    auto* self = Plugin::fromClap(p);
    if (!self || !info) return false;
    const bool noteInput = self->mode() == PluginMode::NoteInput;
    // The layout's channel count sets the main input and the output alike, so the two always
    // match.
    const bool mono = self->portLayout().channels == 1;
    *info = clap_audio_port_info{};
    info->channel_count = mono ? 1 : 2;
    info->port_type = mono ? CLAP_PORT_MONO : CLAP_PORT_STEREO;
    if (isInput) {
        if (noteInput) return false;
        if (index == 0) {
            info->id = 0;
            copyName(info->name, CLAP_NAME_SIZE, "Input");
            info->flags = CLAP_AUDIO_PORT_IS_MAIN;
            // The id of the output that may share this port's buffer, which lets the host process
            // in place.
            info->in_place_pair = 0;
            return true;
        }
        if (index == 1 && self->hasSidechain()) {
            info->id = 1;
            copyName(info->name, CLAP_NAME_SIZE, "Sidechain");
            // Replaces the width set above: the sidechain stays stereo even when the main ports
            // are mono.
            info->channel_count = 2;
            info->port_type = CLAP_PORT_STEREO;
            info->flags = 0;
            info->in_place_pair = CLAP_INVALID_ID;
            return true;
        }
        return false;
    }
    if (index != 0) return false;
    info->id = 0;
    copyName(info->name, CLAP_NAME_SIZE, "Output");
    info->flags = CLAP_AUDIO_PORT_IS_MAIN;
    // A note-input plug-in has no audio input to share a buffer with.
    info->in_place_pair = noteInput ? CLAP_INVALID_ID : 0;
    return true;
}

const clap_plugin_audio_ports kAudioPorts{audioPortsCount, audioPortsGet};

// ---- clap.note-ports ----

uint32_t notePortsCount(const clap_plugin*, bool isInput) { return isInput ? 1 : 0; }

bool notePortsGet(const clap_plugin*, uint32_t index, bool isInput, clap_note_port_info* info) {
    if (!info || !isInput || index != 0) return false;
    *info = clap_note_port_info{};
    info->id = 0;
    // Notes are taken as CLAP note events only; no MIDI dialect is offered.
    info->supported_dialects = CLAP_NOTE_DIALECT_CLAP;
    info->preferred_dialect = CLAP_NOTE_DIALECT_CLAP;
    copyName(info->name, CLAP_NAME_SIZE, "Notes");
    return true;
}

const clap_plugin_note_ports kNotePorts{notePortsCount, notePortsGet};

} // namespace

// The tables are private to this file and live as long as the module, so a host may keep the
// pointers these getters give.
const clap_plugin_params* paramsExtension() { return &kParams; }
const clap_plugin_state* stateExtension() { return &kState; }
const kit_plugin_presets* presetsExtension() { return &kPresets; }
const clap_plugin_latency* latencyExtension() { return &kLatency; }
const clap_plugin_tail* tailExtension() { return &kTail; }
const clap_plugin_render* renderExtension() { return &kRender; }
const clap_plugin_audio_ports* audioPortsExtension() { return &kAudioPorts; }
const clap_plugin_note_ports* notePortsExtension() { return &kNotePorts; }

} // namespace kit::clap
