#pragma once
#include <cstdint>

namespace kit {
class Plugin;
}

// The ways a host can break CLAP's rules when it calls into a plug-in, and their report: one
// line on stderr per kind of misuse (a call and a rule), the first time it happens in the
// process. Only the builds that check a host's calls (KIT_CHECK_HOST) have these.
namespace kit::clap {

// The host's entry points: the record's callbacks, then each extension's functions.
enum class Entry : std::uint8_t {
    Init, Destroy, Activate, Deactivate, StartProcessing, StopProcessing, Reset, Process, GetExtension,
    OnMainThread,
    ParamsCount, ParamsGetInfo, ParamsGetValue, ParamsValueToText, ParamsTextToValue, ParamsFlush,
    StateSave, StateLoad,
    PresetsList, PresetsApply,
    ParamKeysGet,
    LatencyGet,
    TailGet,
    RenderHasHardRealtimeRequirement, RenderSet,
    AudioPortsCount, AudioPortsGet,
    AudioPortsConfigCount, AudioPortsConfigGet, AudioPortsConfigSelect,
    ConfigurableAudioPortsCanApply, ConfigurableAudioPortsApply,
    NotePortsCount, NotePortsGet,
    GuiIsApiSupported, GuiGetPreferredApi, GuiCreate, GuiDestroy, GuiSetScale, GuiGetSize, GuiCanResize,
    GuiGetResizeHints, GuiAdjustSize, GuiSetSize, GuiSetParent, GuiSetTransient, GuiSuggestTitle, GuiShow,
    GuiHide,
    TimerOnTimer,
    RemoteControlsCount, RemoteControlsGet,
    PresetLoadFromLocation,
    Count
};

// The rule a call broke.
enum class Misuse : std::uint8_t {
    BeforeInit,
    Repeated,
    OffMainThread,
    OffAudioThread,
    OffMainAndAudioThreads,
    OffAudioThreadWhileActive,
    OffMainThreadWhileInactive,
    AlreadyActive,
    StillActive,
    NotActive,
    AlreadyProcessing,
    StillProcessing,
    NotProcessing,
    Count
};

// Writes "kit: host misbehaving: <call> called <rule>" the first time this kind happens, with
// a single write(2) from the stack: it neither allocates nor locks, so the audio thread may
// report too. Any thread.
void reportMisuse(Entry entry, Misuse misuse);

// Reports the misuse unless the rule holds. Any thread.
inline void expect(bool holds, Entry entry, Misuse misuse) {
    if (!holds) reportMisuse(entry, misuse);
}

// Whether the host says this is its main thread, or one of its audio threads; true where it
// offers no thread check, as nothing can be told then. Any thread.
bool onMainThread(Plugin& plugin);
bool onAudioThread(Plugin& plugin);

} // namespace kit::clap
