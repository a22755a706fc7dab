// The clap_plugin record the host talks to, and the extensions kit::Plugin answers. Every
// callback finds the object through the record's plugin data and forwards to it.
// The builds that check the host's calls put a checked record (CheckedRecord.cpp) in front.
#include "kit/clap/PluginRecord.h"

#include <string_view>

#include "kit/clap/ParamKeys.h"
#include "kit/clap/PluginExtensions.h"
#include "kit/clap/PresetLoadExtension.h"
#include "kit/clap/RemoteControlsExtension.h"
#include "kit/plugin/Plugin.h"
#ifdef KIT_CHECK_HOST
#include "kit/clap/CheckedEntries.h"
#endif

namespace kit {
namespace {

bool cbInit(const clap_plugin*) { return true; }

void cbDestroy(const clap_plugin* p) {
    Plugin* self = Plugin::fromClap(p);
    // A host may destroy the plug-in with its editor open. The editor reads the product's
    // members, which are gone by the time ~Plugin runs, so it closes first.
    if (self) self->closeEditor();
    delete self;
}

bool cbActivate(const clap_plugin* p, double sampleRate, uint32_t, uint32_t maxFrames) {
    auto* self = Plugin::fromClap(p);
    return self && self->activate(sampleRate, maxFrames);
}

void cbDeactivate(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->deactivate();
}

bool cbStartProcessing(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->startProcessing();
    return true;
}

void cbStopProcessing(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->stopProcessing();
}

void cbReset(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->reset();
}

clap_process_status cbProcess(const clap_plugin* p, const clap_process* data) {
    auto* self = Plugin::fromClap(p);
    return self ? self->process(data) : CLAP_PROCESS_CONTINUE;
}

const void* cbGetExtension(const clap_plugin* p, const char* id) {
    auto* self = Plugin::fromClap(p);
    return (self && id) ? self->extension(id) : nullptr;
}

void cbOnMainThread(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->onMainThread();
}

const clap_plugin kRecord{
    .desc = nullptr,
    .plugin_data = nullptr,
    .init = cbInit,
    .destroy = cbDestroy,
    .activate = cbActivate,
    .deactivate = cbDeactivate,
    .start_processing = cbStartProcessing,
    .stop_processing = cbStopProcessing,
    .reset = cbReset,
    .process = cbProcess,
    .get_extension = cbGetExtension,
    .on_main_thread = cbOnMainThread,
};

} // namespace

const clap_plugin& clap::plainRecord() { return kRecord; }

void Plugin::fillRecord() {
#ifdef KIT_CHECK_HOST
    const clap_plugin& callbacks = clap::checkedRecord();
#else
    const clap_plugin& callbacks = clap::plainRecord();
#endif
    const clap_plugin_descriptor* descriptor = clap_.desc;
    clap_ = callbacks;
    clap_.desc = descriptor;
    clap_.plugin_data = this;
}

Plugin* Plugin::fromClap(const clap_plugin* plugin) {
    return plugin ? static_cast<Plugin*>(plugin->plugin_data) : nullptr;
}

const void* Plugin::extension(const char* id) const {
    const std::string_view s(id);
    if (s == CLAP_EXT_NOTE_PORTS) return mode() == PluginMode::Effect ? nullptr : clap::notePortsExtension();
    if (s == CLAP_EXT_LATENCY) return clap::latencyExtension();
    if (s == CLAP_EXT_TAIL) return clap::tailExtension();
    if (s == CLAP_EXT_RENDER) return clap::renderExtension();
    if (s == CLAP_EXT_PARAMS) return clap::paramsExtension();
    if (s == CLAP_EXT_STATE) return clap::stateExtension();
    if (s == CLAP_EXT_AUDIO_PORTS) return clap::audioPortsExtension();
    const bool layouts = portLayouts().size() > 1;
    if (layouts && s == CLAP_EXT_AUDIO_PORTS_CONFIG) return clap::audioPortsConfigExtension();
    // Hosts written against the drafts still ask by the draft's ids; the layouts are the same.
    if (layouts && (s == CLAP_EXT_CONFIGURABLE_AUDIO_PORTS || s == CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT))
        return clap::configurableAudioPortsExtension();
    if (s == CLAP_EXT_PRESET_LOAD || s == CLAP_EXT_PRESET_LOAD_COMPAT) return clap::presetLoadExtension();
    if ((s == CLAP_EXT_REMOTE_CONTROLS || s == CLAP_EXT_REMOTE_CONTROLS_COMPAT) && !product_.remoteControls.empty())
        return clap::remoteControlsExtension();
    const EditorSupport* editor = product_.editor;
    if (editor && s == CLAP_EXT_GUI) return editor->gui;
    if (editor && s == CLAP_EXT_TIMER_SUPPORT) return editor->timer;
    // Private extensions of ours, for our own tools.
    if (s == KIT_EXT_PRESETS) return clap::presetsExtension();
    if (s == KIT_EXT_PARAM_KEYS) return clap::paramKeysExtension();
    return nullptr;
}

} // namespace kit
