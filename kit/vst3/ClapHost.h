#pragma once
#include <string>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/PluginEdits.h"

namespace kit::vst3 {

// What a CLAP plug-in may ask of its host, answered by the VST3 component that hosts it.
// Each call's thread is the one CLAP allows for it.
class HostHandler {
public:
    virtual ~HostHandler() = default;
    // Any thread.
    virtual void requestRestart() = 0;
    virtual void requestCallback() = 0;
    virtual void requestFlush() = 0;
    virtual bool isMainThread() const = 0;
    virtual bool isAudioThread() const = 0;
    // Main thread.
    virtual void rescanParams(clap_param_rescan_flags flags) = 0;
    virtual void latencyChanged() = 0;
    virtual bool requestResize(uint32_t width, uint32_t height) = 0;
    virtual bool registerTimer(uint32_t periodMs, clap_id* id) = 0;
    virtual bool unregisterTimer(clap_id id) = 0;
    virtual bool registerFd(int fd, clap_posix_fd_flags_t flags) = 0;
    virtual bool modifyFd(int fd, clap_posix_fd_flags_t flags) = 0;
    virtual bool unregisterFd(int fd) = 0;
    virtual void markDirty() = 0;
    // The plug-in loaded a preset, whoever asked for it.
    virtual void presetLoaded(uint32_t kind, const char* location, const char* loadKey) = 0;
    // An edit the plug-in made on the main thread, for the host at once; false when it is not
    // taken (then it comes again as an output event).
    virtual bool editOnMainThread(const PluginEdit& edit) = 0;
    // The host's context menu: whether there is one (any thread), then populate and perform
    // (main thread).
    virtual bool offersContextMenu() const = 0;
    virtual bool populateContextMenu(const clap_context_menu_target& target, const clap_context_menu_builder& builder) = 0;
    virtual bool performContextMenu(const clap_context_menu_target& target, clap_id action) = 0;
};

// The CLAP host record a VST3 component gives its plug-in, with the host extensions the
// adapter offers: thread-check, params, latency, gui, timer-support, state, context-menu (under
// its final and its draft name, while the handler offers a menu), preset-load (under both
// names too), our main-thread edits and, on Linux, posix-fd-support. Everything forwards to the handler.
class ClapHost {
public:
    ClapHost(HostHandler& handler, std::string name, std::string version);
    ClapHost(const ClapHost&) = delete;
    ClapHost& operator=(const ClapHost&) = delete;

    const clap_host* host() const { return &host_; }
    // The handler behind a host record made by this class.
    static HostHandler& handlerOf(const clap_host* h) { return static_cast<const ClapHost*>(h->host_data)->handler_; }

private:
    static const void* getExtension(const clap_host* h, const char* id);

    HostHandler& handler_;
    std::string name_;
    std::string version_;
    clap_host host_{};
};

} // namespace kit::vst3
