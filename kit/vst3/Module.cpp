#include "kit/vst3/Module.h"

#include <memory>
#include <string>

#include "kit/vst3/PluginFactory.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kit::vst3 {
namespace {

int gEntryUsers = 0;
bool gInitialised = false;
std::unique_ptr<PluginFactory> gFactory;

// The path of the file this code was loaded from, which CLAP's init receives.
std::string modulePath() {
#ifdef _WIN32
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&modulePath), &module);
    char path[MAX_PATH] = {};
    GetModuleFileNameA(module, path, MAX_PATH);
    return path;
#else
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&modulePath), &info) && info.dli_fname) return info.dli_fname;
    return {};
#endif
}

bool initialise(const clap_plugin_entry* entry) {
    if (gInitialised) return true;
    if (!entry || !entry->init) return false;
    try {
        gInitialised = entry->init(modulePath().c_str());
    } catch (...) {
        gInitialised = false;
    }
    return gInitialised;
}

} // namespace

bool enterModule(const clap_plugin_entry* entry) {
    if (!initialise(entry)) return false;
    ++gEntryUsers;
    return true;
}

bool exitModule(const clap_plugin_entry* entry) {
    if (gEntryUsers == 0) return false;
    if (--gEntryUsers > 0) return true;
    gFactory.reset();
    if (gInitialised && entry && entry->deinit) entry->deinit();
    gInitialised = false;
    return true;
}

Steinberg::IPluginFactory* pluginFactory(const clap_plugin_entry* entry) {
    if (!initialise(entry)) return nullptr;
    if (!gFactory) {
        const auto* clapFactory =
            entry->get_factory ? static_cast<const clap_plugin_factory*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID))
                               : nullptr;
        if (!clapFactory) return nullptr;
        const void* presets = entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID);
        if (!presets) presets = entry->get_factory(CLAP_PRESET_DISCOVERY_FACTORY_ID_COMPAT);
        try {
            gFactory = std::make_unique<PluginFactory>(clapFactory,
                                                       static_cast<const clap_preset_discovery_factory*>(presets));
        } catch (...) {
            return nullptr;
        }
    } else {
        gFactory->addRef();
    }
    return gFactory.get();
}

} // namespace kit::vst3
