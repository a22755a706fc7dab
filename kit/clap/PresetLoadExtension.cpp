#include "kit/clap/PresetLoadExtension.h"

#include "kit/platform/NarrowPath.h"
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"

namespace kit::clap {
namespace {

// Why the preset did not load, for the host to show; null when it loaded.
const char* load(Plugin& self, uint32_t kind, const char* location, const char* loadKey) {
    if (kind == CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) {
        if (!loadKey || !self.applyPreset(loadKey)) return "No preset of that name";
        return nullptr;
    }
    if (kind != CLAP_PRESET_DISCOVERY_LOCATION_FILE) return "Unknown kind of preset location";
    if (!location) return "No preset file given";
    switch (self.presets().applyPresetFile(platform::narrowPath(location))) {
    case PresetFileResult::Applied:
        return nullptr;
    case PresetFileResult::Missing:
        return "The preset file does not exist";
    case PresetFileResult::Unreadable:
        return "The preset file cannot be read";
    case PresetFileResult::NotAPreset:
        return "The file is not a preset of this plug-in";
    }
    return "The preset could not be loaded";
}

bool presetLoadFromLocation(const clap_plugin* p, uint32_t kind, const char* location, const char* loadKey) {
    auto* self = Plugin::fromClap(p);
    if (!self) return false;
    const char* refusal = nullptr;
    try {
        refusal = load(*self, kind, location, loadKey);
    } catch (...) {
        refusal = "The preset could not be loaded";
    }
    // A load that worked has told the host itself, as every load of a preset does.
    if (refusal) host::presetLoadFailed(self->host(), kind, location, loadKey, refusal);
    return !refusal;
}

const clap_plugin_preset_load kPresetLoad{presetLoadFromLocation};

} // namespace

const clap_plugin_preset_load* presetLoadExtension() { return &kPresetLoad; }

} // namespace kit::clap
