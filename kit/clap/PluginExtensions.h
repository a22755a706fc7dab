#pragma once
#include "kit/clapapi/ClapApi.h"
#include "kit/clap/PresetsExtension.h"

// The static extension tables that kit::Plugin answers in get_extension. Each function
// finds its object through the plug-in record and forwards to it.
namespace kit::clap {

const clap_plugin_params* paramsExtension();
// Save and load the state text over the host's streams, however short their reads and writes.
const clap_plugin_state* stateExtension();
// Our own tools' way to list and apply presets.
const kit_plugin_presets* presetsExtension();
const clap_plugin_latency* latencyExtension();
// The frames still heard after the input stops.
const clap_plugin_tail* tailExtension();
const clap_plugin_render* renderExtension();
const clap_plugin_audio_ports* audioPortsExtension();
const clap_plugin_note_ports* notePortsExtension();
// The main ports' layouts a product offers (kit/plugin/PortLayout.h), as configs to select and
// as channel counts to ask for; only while the plug-in is inactive.
const clap_plugin_audio_ports_config* audioPortsConfigExtension();
const clap_plugin_configurable_audio_ports* configurableAudioPortsExtension();

// Copies text into a fixed CLAP name field, cut to fit and terminated.
void copyName(char* dest, std::size_t capacity, const char* text, std::size_t length);

} // namespace kit::clap
