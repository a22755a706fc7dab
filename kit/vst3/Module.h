#pragma once
#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

// The VST3 side of a module that exports a CLAP entry: the module's VST3 entry points
// forward here with that entry. Main thread.
namespace kit::vst3 {

// ModuleEntry / InitDll: the first call initialises the CLAP entry with the module's path.
bool enterModule(const clap_plugin_entry* entry);
// ModuleExit / ExitDll: the last call deinitialises the CLAP entry.
bool exitModule(const clap_plugin_entry* entry);
// GetPluginFactory: the factory with one reference for the caller; null when the CLAP
// entry offers no plug-in factory. Initialises the entry if no module entry call came first.
Steinberg::IPluginFactory* pluginFactory(const clap_plugin_entry* entry);

} // namespace kit::vst3
