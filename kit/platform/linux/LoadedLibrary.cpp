/*
 * Wraps the dl functions; a failed load leaves the handle null, which the destructor and symbol
 * check.
 */
#include "kit/platform/LoadedLibrary.h"

#include <dlfcn.h>

namespace kit::platform {

LoadedLibrary::LoadedLibrary(const std::string& path) {
    // RTLD_NOW makes unresolved functions fail here, not at a later call.
    handle_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle_) error_ = dlerror();
}

LoadedLibrary::~LoadedLibrary() {
    if (handle_) dlclose(handle_);
}

void* LoadedLibrary::symbol(const char* name) const { return handle_ ? dlsym(handle_, name) : nullptr; }

} // namespace kit::platform
