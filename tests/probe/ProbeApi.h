#pragma once
// The private extension of the probe plug-in: it reports what the framework handed to the
// product's processBlock, so that tests can watch the process loop through the CLAP ABI.
#include <cstdint>

#include "kit/clapapi/ClapApi.h"

static constexpr const char kProbeExtension[] = "com.quorvik.kit.test-probe";
static constexpr const char kProbeEffectId[] = "com.quorvik.kit-probe.effect";
static constexpr const char kProbeNotesId[] = "com.quorvik.kit-probe.notes";
static constexpr const char kProbeNoteInputId[] = "com.quorvik.kit-probe.note-input";

// Probe parameter ids.
enum : uint32_t {
    kProbeGain = 0,      // Plain 0..2, default 1: output = input × gain
    kProbeLatency = 1,   // Plain 0..4800, default 0: latencySamples() = round(value)
    kProbeSwitch = 2,    // Switch
    kProbeChoice = 3,    // Choice "Soft", "Hard Knee"
    kProbeHidden = 4,    // Plain, hidden
    kProbeParamCount = 5,
};

struct ProbeBlock {
    uint32_t offset;  // first frame of the sub-block within the process call
    uint32_t frames;
    double gain;      // the gain parameter as the sub-block saw it
    bool playing;
    double tempo;
    double beat;
    double barStart;
    uint32_t numerator;
    uint32_t denominator;
    bool hasSidechain;
    uint32_t noteCount;
    uint32_t noteTimes[8];
    uint8_t noteOn[8];
    int16_t noteKeys[8];
    float noteVelocities[8];
};

struct ProbeExtension {
    uint32_t (*blockCount)(const clap_plugin* plugin);
    const ProbeBlock* (*block)(const clap_plugin* plugin, uint32_t index);
    void (*clear)(const clap_plugin* plugin);
    uint32_t (*prepareCount)(const clap_plugin* plugin);
    uint32_t (*resetCount)(const clap_plugin* plugin);
    // Editor-side operations, called as a widget would.
    void (*setParameter)(const clap_plugin* plugin, uint32_t id, double value);
    void (*gesture)(const clap_plugin* plugin, uint32_t id, bool begin);
    bool (*setParameterFromText)(const clap_plugin* plugin, uint32_t id, const char* text);
};

// The probe module's own factory, from clap_entry's get_factory under this id: the plug-in
// the module made last and has not destroyed, null when none. Tests that load the module
// through its VST3 adapter reach that plug-in's probe extension with it.
static constexpr const char kProbeNewestFactory[] = "com.quorvik.kit.test-probe.newest";

struct ProbeNewest {
    const clap_plugin* (*plugin)();
};
