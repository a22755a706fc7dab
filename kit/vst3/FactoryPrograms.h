#pragma once
#include <string>
#include <vector>

#include "kit/clapapi/ClapApi.h"

namespace kit::vst3 {

// One preset a CLAP plug-in carries inside itself, as its preset-load extension takes it.
struct FactoryProgram {
    std::string name;
    std::string loadKey;
};

// The presets the module's preset discovery providers list in the plug-in's own locations
// (location kind PLUGIN) for the plug-in with this id, in the order they are listed; preset
// files are left to the host's own browser. Empty without a factory, or when no provider can
// be had. Main thread; never throws.
std::vector<FactoryProgram> readFactoryPrograms(const clap_preset_discovery_factory* factory,
                                                const char* pluginId) noexcept;

} // namespace kit::vst3
