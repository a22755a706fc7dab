// The checked extension tables: each function checks the host's thread, then forwards to the
// plain table of the same extension, which the plug-in's own lookup gives. Every function of
// these extensions is [main-thread], except the parameters flush and the tail.
#include "kit/clap/CheckedEntries.h"

#include <cstring>

#include "kit/clap/HostMisuse.h"
#include "kit/clap/ParamKeys.h"
#include "kit/clap/PresetsExtension.h"
#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

// The id each table is answered under.
template <class Table>
constexpr const char* kIdOf = nullptr;
template <> constexpr const char* kIdOf<clap_plugin_params> = CLAP_EXT_PARAMS;
template <> constexpr const char* kIdOf<clap_plugin_state> = CLAP_EXT_STATE;
template <> constexpr const char* kIdOf<kit_plugin_presets> = KIT_EXT_PRESETS;
template <> constexpr const char* kIdOf<kit_plugin_param_keys> = KIT_EXT_PARAM_KEYS;
template <> constexpr const char* kIdOf<clap_plugin_latency> = CLAP_EXT_LATENCY;
template <> constexpr const char* kIdOf<clap_plugin_tail> = CLAP_EXT_TAIL;
template <> constexpr const char* kIdOf<clap_plugin_render> = CLAP_EXT_RENDER;
template <> constexpr const char* kIdOf<clap_plugin_audio_ports> = CLAP_EXT_AUDIO_PORTS;
template <> constexpr const char* kIdOf<clap_plugin_audio_ports_config> = CLAP_EXT_AUDIO_PORTS_CONFIG;
template <> constexpr const char* kIdOf<clap_plugin_configurable_audio_ports> = CLAP_EXT_CONFIGURABLE_AUDIO_PORTS;
template <> constexpr const char* kIdOf<clap_plugin_note_ports> = CLAP_EXT_NOTE_PORTS;
template <> constexpr const char* kIdOf<clap_plugin_gui> = CLAP_EXT_GUI;
template <> constexpr const char* kIdOf<clap_plugin_timer_support> = CLAP_EXT_TIMER_SUPPORT;
template <> constexpr const char* kIdOf<clap_plugin_remote_controls> = CLAP_EXT_REMOTE_CONTROLS;
template <> constexpr const char* kIdOf<clap_plugin_preset_load> = CLAP_EXT_PRESET_LOAD;

// The plain table a checked function forwards to: the one the plug-in answers itself.
template <class Table>
const Table* plainTable(const Plugin& self) {
    return static_cast<const Table*>(self.extension(kIdOf<Table>));
}

// A [main-thread] function: checked, then forwarded. Without an object behind the record it
// answers what the plain functions answer then: false, 0 or nothing.
template <Entry entry, auto field>
struct MainThreadCall;

template <Entry entry, class Table, class R, class... Args, R(CLAP_ABI* Table::*field)(const clap_plugin_t*, Args...)>
struct MainThreadCall<entry, field> {
    static R CLAP_ABI call(const clap_plugin_t* p, Args... args) {
        Plugin* self = Plugin::fromClap(p);
        if (!self) return R();
        expect(onMainThread(*self), entry, Misuse::OffMainThread);
        return (plainTable<Table>(*self)->*field)(p, args...);
    }
};

template <Entry entry, auto field>
constexpr auto onMain = &MainThreadCall<entry, field>::call;

// [active ? audio-thread : main-thread]
void paramsFlush(const clap_plugin* p, const clap_input_events* in, const clap_output_events* out) {
    Plugin* self = Plugin::fromClap(p);
    if (!self) return;
    if (self->hostCalls().active)
        expect(onAudioThread(*self), Entry::ParamsFlush, Misuse::OffAudioThreadWhileActive);
    else
        expect(onMainThread(*self), Entry::ParamsFlush, Misuse::OffMainThreadWhileInactive);
    plainTable<clap_plugin_params>(*self)->flush(p, in, out);
}

// [main-thread, audio-thread]
uint32_t tailGet(const clap_plugin* p) {
    Plugin* self = Plugin::fromClap(p);
    if (!self) return 0;
    expect(onMainThread(*self) || onAudioThread(*self), Entry::TailGet, Misuse::OffMainAndAudioThreads);
    return plainTable<clap_plugin_tail>(*self)->get(p);
}

using E = Entry;

const clap_plugin_params kParams{
    onMain<E::ParamsCount, &clap_plugin_params::count>,
    onMain<E::ParamsGetInfo, &clap_plugin_params::get_info>,
    onMain<E::ParamsGetValue, &clap_plugin_params::get_value>,
    onMain<E::ParamsValueToText, &clap_plugin_params::value_to_text>,
    onMain<E::ParamsTextToValue, &clap_plugin_params::text_to_value>,
    paramsFlush,
};

const clap_plugin_state kState{
    onMain<E::StateSave, &clap_plugin_state::save>,
    onMain<E::StateLoad, &clap_plugin_state::load>,
};

const kit_plugin_presets kPresets{
    onMain<E::PresetsList, &kit_plugin_presets::list>,
    onMain<E::PresetsApply, &kit_plugin_presets::apply>,
};

const kit_plugin_param_keys kParamKeys{onMain<E::ParamKeysGet, &kit_plugin_param_keys::get>};

const clap_plugin_latency kLatency{onMain<E::LatencyGet, &clap_plugin_latency::get>};

const clap_plugin_tail kTail{tailGet};

const clap_plugin_render kRender{
    onMain<E::RenderHasHardRealtimeRequirement, &clap_plugin_render::has_hard_realtime_requirement>,
    onMain<E::RenderSet, &clap_plugin_render::set>,
};

const clap_plugin_audio_ports kAudioPorts{
    onMain<E::AudioPortsCount, &clap_plugin_audio_ports::count>,
    onMain<E::AudioPortsGet, &clap_plugin_audio_ports::get>,
};

const clap_plugin_audio_ports_config kAudioPortsConfig{
    onMain<E::AudioPortsConfigCount, &clap_plugin_audio_ports_config::count>,
    onMain<E::AudioPortsConfigGet, &clap_plugin_audio_ports_config::get>,
    onMain<E::AudioPortsConfigSelect, &clap_plugin_audio_ports_config::select>,
};

const clap_plugin_configurable_audio_ports kConfigurableAudioPorts{
    onMain<E::ConfigurableAudioPortsCanApply, &clap_plugin_configurable_audio_ports::can_apply_configuration>,
    onMain<E::ConfigurableAudioPortsApply, &clap_plugin_configurable_audio_ports::apply_configuration>,
};

const clap_plugin_note_ports kNotePorts{
    onMain<E::NotePortsCount, &clap_plugin_note_ports::count>,
    onMain<E::NotePortsGet, &clap_plugin_note_ports::get>,
};

const clap_plugin_gui kGui{
    onMain<E::GuiIsApiSupported, &clap_plugin_gui::is_api_supported>,
    onMain<E::GuiGetPreferredApi, &clap_plugin_gui::get_preferred_api>,
    onMain<E::GuiCreate, &clap_plugin_gui::create>,
    onMain<E::GuiDestroy, &clap_plugin_gui::destroy>,
    onMain<E::GuiSetScale, &clap_plugin_gui::set_scale>,
    onMain<E::GuiGetSize, &clap_plugin_gui::get_size>,
    onMain<E::GuiCanResize, &clap_plugin_gui::can_resize>,
    onMain<E::GuiGetResizeHints, &clap_plugin_gui::get_resize_hints>,
    onMain<E::GuiAdjustSize, &clap_plugin_gui::adjust_size>,
    onMain<E::GuiSetSize, &clap_plugin_gui::set_size>,
    onMain<E::GuiSetParent, &clap_plugin_gui::set_parent>,
    onMain<E::GuiSetTransient, &clap_plugin_gui::set_transient>,
    onMain<E::GuiSuggestTitle, &clap_plugin_gui::suggest_title>,
    onMain<E::GuiShow, &clap_plugin_gui::show>,
    onMain<E::GuiHide, &clap_plugin_gui::hide>,
};

const clap_plugin_timer_support kTimer{onMain<E::TimerOnTimer, &clap_plugin_timer_support::on_timer>};

const clap_plugin_remote_controls kRemoteControls{
    onMain<E::RemoteControlsCount, &clap_plugin_remote_controls::count>,
    onMain<E::RemoteControlsGet, &clap_plugin_remote_controls::get>,
};

const clap_plugin_preset_load kPresetLoad{onMain<E::PresetLoadFromLocation, &clap_plugin_preset_load::from_location>};

struct Twin {
    const char* id;
    const void* checked;
};

template <class Table>
constexpr Twin twin(const Table& checked) {
    return {kIdOf<Table>, &checked};
}

const Twin kTwins[] = {
    twin(kParams),     twin(kState),     twin(kPresets),           twin(kParamKeys),
    twin(kLatency),    twin(kTail),      twin(kRender),            twin(kAudioPorts),
    twin(kAudioPortsConfig),             twin(kConfigurableAudioPorts),
    {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT, &kConfigurableAudioPorts},
    twin(kNotePorts),  twin(kGui),       twin(kTimer),
    twin(kRemoteControls), {CLAP_EXT_REMOTE_CONTROLS_COMPAT, &kRemoteControls},
    twin(kPresetLoad),     {CLAP_EXT_PRESET_LOAD_COMPAT, &kPresetLoad},
};

} // namespace

const void* checkedExtension(const char* id, const void* plain) {
    if (!plain || !id) return plain;
    for (const Twin& t : kTwins)
        if (std::strcmp(id, t.id) == 0) return t.checked;
    return plain;
}

} // namespace kit::clap
