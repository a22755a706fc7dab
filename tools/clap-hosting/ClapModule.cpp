#include "tools/clap-hosting/ClapModule.h"

#include <dlfcn.h>

namespace kit::hosting {

ClapModule::ClapModule(const std::string& path) {
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) {
        const char* why = dlerror();
        error_ = why ? why : "cannot open the file";
        return;
    }
    entry_ = static_cast<const clap_plugin_entry*>(dlsym(handle_, "clap_entry"));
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
    if (handle_) dlclose(handle_);
}

} // namespace kit::hosting
