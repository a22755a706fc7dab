// The VST3 entry points of a module whose CLAP entry is `clap_entry`; compiled into each
// plug-in module, beside its CLAP entry.
#include "kit/vst3/Module.h"

extern "C" {

extern const clap_plugin_entry clap_entry;

SMTG_EXPORT_SYMBOL Steinberg::IPluginFactory* PLUGIN_API GetPluginFactory() {
    return kit::vst3::pluginFactory(&clap_entry);
}

#ifdef _WIN32
SMTG_EXPORT_SYMBOL bool InitDll() { return kit::vst3::enterModule(&clap_entry); }
SMTG_EXPORT_SYMBOL bool ExitDll() { return kit::vst3::exitModule(&clap_entry); }
#else
SMTG_EXPORT_SYMBOL bool ModuleEntry(void*) { return kit::vst3::enterModule(&clap_entry); }
SMTG_EXPORT_SYMBOL bool ModuleExit() { return kit::vst3::exitModule(&clap_entry); }
#endif

} // extern "C"
