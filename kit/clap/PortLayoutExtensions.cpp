// The audio-ports-config and configurable-audio-ports extensions: both choose among the main
// ports' layouts the product offers. A host that selects or applies one scans the ports again
// on its own, so the plug-in tells it nothing.
#include <cstring>

#include "kit/clap/PluginExtensions.h"
#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

const char* portType(std::uint32_t channels) { return channels == 1 ? CLAP_PORT_MONO : CLAP_PORT_STEREO; }

// ---- clap.audio-ports-config ----

uint32_t configCount(const clap_plugin* p) {
    auto* self = Plugin::fromClap(p);
    return self ? static_cast<uint32_t>(self->portLayouts().size()) : 0;
}

bool configGet(const clap_plugin* p, uint32_t index, clap_audio_ports_config* config) {
    auto* self = Plugin::fromClap(p);
    if (!self || !config || index >= self->portLayouts().size()) return false;
    const PortLayout& layout = self->portLayouts()[index];
    const bool noteInput = self->mode() == PluginMode::NoteInput;
    *config = clap_audio_ports_config{};
    config->id = layout.id;
    copyName(config->name, CLAP_NAME_SIZE, layout.name, std::strlen(layout.name));
    config->input_port_count = noteInput ? 0 : (self->hasSidechain() ? 2 : 1);
    config->output_port_count = 1;
    config->has_main_input = !noteInput;
    config->main_input_channel_count = noteInput ? 0 : layout.channels;
    config->main_input_port_type = noteInput ? nullptr : portType(layout.channels);
    config->has_main_output = true;
    config->main_output_channel_count = layout.channels;
    config->main_output_port_type = portType(layout.channels);
    return true;
}

bool configSelect(const clap_plugin* p, clap_id id) {
    auto* self = Plugin::fromClap(p);
    return self && self->selectPortLayout(id);
}

const clap_plugin_audio_ports_config kAudioPortsConfig{configCount, configGet, configSelect};

// ---- clap.configurable-audio-ports ----

// The layout every request agrees on: each names a main port (index 0) of the product with
// one channel count and its port type, or none; null when they disagree or ask for another.
const PortLayout* requestedLayout(const Plugin& self, const clap_audio_port_configuration_request* requests,
                                  uint32_t count) {
    if (count > 0 && !requests) return nullptr;
    const PortLayout* found = &self.portLayout();
    for (uint32_t i = 0; i < count; ++i) {
        const clap_audio_port_configuration_request& r = requests[i];
        if (r.port_index != 0 || (r.is_input && self.mode() == PluginMode::NoteInput)) return nullptr;
        if (r.port_type && std::strcmp(r.port_type, portType(r.channel_count)) != 0) return nullptr;
        const PortLayout* match = nullptr;
        for (const PortLayout& layout : self.portLayouts())
            if (layout.channels == r.channel_count) match = &layout;
        if (!match || (i > 0 && match != found)) return nullptr;
        found = match;
    }
    return found;
}

bool canApply(const clap_plugin* p, const clap_audio_port_configuration_request* requests, uint32_t count) {
    auto* self = Plugin::fromClap(p);
    return self && requestedLayout(*self, requests, count) != nullptr;
}

bool apply(const clap_plugin* p, const clap_audio_port_configuration_request* requests, uint32_t count) {
    auto* self = Plugin::fromClap(p);
    if (!self) return false;
    const PortLayout* layout = requestedLayout(*self, requests, count);
    return layout && self->selectPortLayout(layout->id);
}

const clap_plugin_configurable_audio_ports kConfigurableAudioPorts{canApply, apply};

} // namespace

const clap_plugin_audio_ports_config* audioPortsConfigExtension() { return &kAudioPortsConfig; }
const clap_plugin_configurable_audio_ports* configurableAudioPortsExtension() { return &kConfigurableAudioPorts; }

} // namespace kit::clap
