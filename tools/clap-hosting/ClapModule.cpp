#include "tools/clap-hosting/ClapModule.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#else
#include <dlfcn.h>
#endif

namespace kit::hosting {

namespace {

#ifdef _WIN32
// The path is an 8-bit string in the system's code page, as Windows' -A functions take it.
void* openLibrary(const std::string& path, std::string& error) {
    HMODULE module = LoadLibraryA(path.c_str());
    if (!module) error = "cannot open the file (Windows error " + std::to_string(GetLastError()) + ")";
    return reinterpret_cast<void*>(module);
}
void* findSymbol(void* handle, const char* name) {
    return reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle), name));
}
void closeLibrary(void* handle) { FreeLibrary(static_cast<HMODULE>(handle)); }
#else
void* openLibrary(const std::string& path, std::string& error) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        const char* why = dlerror();
        error = why ? why : "cannot open the file";
    }
    return handle;
}
void* findSymbol(void* handle, const char* name) { return dlsym(handle, name); }
void closeLibrary(void* handle) { dlclose(handle); }
#endif

} // namespace

ClapModule::ClapModule(const std::string& path) {
    handle_ = openLibrary(path, error_);
    if (!handle_) return;
    entry_ = static_cast<const clap_plugin_entry*>(findSymbol(handle_, "clap_entry"));
    if (!entry_) {
        error_ = "no clap_entry";
        return;
    }
    if (!entry_->init || !entry_->init(path.c_str())) {
        error_ = "entry init failed";
        return;
    }
    initialised_ = true;
    factory_ = entry_->get_factory
                   ? static_cast<const clap_plugin_factory*>(entry_->get_factory(CLAP_PLUGIN_FACTORY_ID))
                   : nullptr;
    if (!factory_) error_ = "no plug-in factory";
}

ClapModule::~ClapModule() {
    if (initialised_ && entry_->deinit) entry_->deinit();
    if (handle_) closeLibrary(handle_);
}

} // namespace kit::hosting
