#pragma once
// Host side of the CLAP ABI, shared by our own hosts (the offline renderer, the test host):
// loading a built plug-in file and reaching its factory.
#include <string>

#include "kit/clapapi/ClapApi.h"

namespace kit::hosting {

// A plug-in file opened with dlopen (LoadLibrary on Windows): its entry initialised, its plug-in factory found.
// Main thread.
class ClapModule {
public:
    explicit ClapModule(const std::string& path);
    ~ClapModule();
    ClapModule(const ClapModule&) = delete;
    ClapModule& operator=(const ClapModule&) = delete;

    bool loaded() const { return factory_ != nullptr; }
    // Why the module did not load, when it did not.
    const std::string& error() const { return error_; }
    const clap_plugin_entry* entry() const { return entry_; }
    const clap_plugin_factory* factory() const { return factory_; }

private:
    void* handle_ = nullptr;
    const clap_plugin_entry* entry_ = nullptr;
    const clap_plugin_factory* factory_ = nullptr;
    bool initialised_ = false;
    std::string error_;
};

} // namespace kit::hosting
