#include "kit/vst3/ClapHost.h"

#include <cstring>

#include "kit/clapapi/MainThreadEdits.h"

namespace kit::vst3 {
namespace {

HostHandler& of(const clap_host* h) { return ClapHost::handlerOf(h); }

const clap_host_thread_check kThreadCheck{
    [](const clap_host* h) { return of(h).isMainThread(); },
    [](const clap_host* h) { return of(h).isAudioThread(); },
};

const clap_host_params kParams{
    [](const clap_host* h, clap_param_rescan_flags flags) { of(h).rescanParams(flags); },
    [](const clap_host*, clap_id, clap_param_clear_flags) {}, // the host keeps no per-parameter data to clear
    [](const clap_host* h) { of(h).requestFlush(); },
};

const clap_host_latency kLatency{[](const clap_host* h) { of(h).latencyChanged(); }};

const clap_host_gui kGui{
    [](const clap_host*) {},
    [](const clap_host* h, uint32_t w, uint32_t hgt) { return of(h).requestResize(w, hgt); },
    [](const clap_host*) { return false; }, // the host decides when its editor window shows
    [](const clap_host*) { return false; },
    [](const clap_host*, bool) {},
};

const clap_host_timer_support kTimer{
    [](const clap_host* h, uint32_t period, clap_id* id) { return of(h).registerTimer(period, id); },
    [](const clap_host* h, clap_id id) { return of(h).unregisterTimer(id); },
};

const clap_host_state kState{[](const clap_host* h) { of(h).markDirty(); }};

const clap_host_context_menu kContextMenu{
    [](const clap_host* h, const clap_context_menu_target* target, const clap_context_menu_builder* builder) {
        return target && builder && of(h).populateContextMenu(*target, *builder);
    },
    [](const clap_host* h, const clap_context_menu_target* target, clap_id action) {
        return target && of(h).performContextMenu(*target, action);
    },
    [](const clap_host*) { return false; }, // the plug-in draws the host's items in its own menu
    [](const clap_host*, const clap_context_menu_target*, int32_t, int32_t, int32_t) { return false; },
};

// A refused load has nothing to show a VST3 host: the adapter's own loads hear the refusal
// from the call they made.
const clap_host_preset_load kPresetLoad{
    [](const clap_host*, uint32_t, const char*, const char*, int32_t, const char*) {},
    [](const clap_host* h, uint32_t kind, const char* location, const char* loadKey) {
        of(h).presetLoaded(kind, location, loadKey);
    },
};

const kit_host_main_thread_edits kMainThreadEdits{
    [](const clap_host* h, clap_id id) { return of(h).editOnMainThread({PluginEdit::Begin, id, 0.0}); },
    [](const clap_host* h, clap_id id, double value) { return of(h).editOnMainThread({PluginEdit::Value, id, value}); },
    [](const clap_host* h, clap_id id) { return of(h).editOnMainThread({PluginEdit::End, id, 0.0}); },
};

#ifndef _WIN32
const clap_host_posix_fd_support kPosixFd{
    [](const clap_host* h, int fd, clap_posix_fd_flags_t flags) { return of(h).registerFd(fd, flags); },
    [](const clap_host* h, int fd, clap_posix_fd_flags_t flags) { return of(h).modifyFd(fd, flags); },
    [](const clap_host* h, int fd) { return of(h).unregisterFd(fd); },
};
#endif

} // namespace

ClapHost::ClapHost(HostHandler& handler, std::string name, std::string version)
    : handler_(handler), name_(std::move(name)), version_(std::move(version)) {
    host_.clap_version = CLAP_VERSION;
    host_.host_data = this;
    host_.name = name_.c_str();
    host_.vendor = "";
    host_.url = "";
    host_.version = version_.c_str();
    host_.get_extension = getExtension;
    host_.request_restart = [](const clap_host* h) { of(h).requestRestart(); };
    host_.request_process = [](const clap_host*) {}; // the VST3 host processes on its own schedule
    host_.request_callback = [](const clap_host* h) { of(h).requestCallback(); };
}

const void* ClapHost::getExtension(const clap_host* h, const char* id) {
    if (!id) return nullptr;
    if (std::strcmp(id, CLAP_EXT_THREAD_CHECK) == 0) return &kThreadCheck;
    if (std::strcmp(id, CLAP_EXT_PARAMS) == 0) return &kParams;
    if (std::strcmp(id, CLAP_EXT_LATENCY) == 0) return &kLatency;
    if (std::strcmp(id, CLAP_EXT_GUI) == 0) return &kGui;
    if (std::strcmp(id, CLAP_EXT_TIMER_SUPPORT) == 0) return &kTimer;
    if (std::strcmp(id, CLAP_EXT_STATE) == 0) return &kState;
    if (std::strcmp(id, CLAP_EXT_CONTEXT_MENU) == 0 || std::strcmp(id, CLAP_EXT_CONTEXT_MENU_COMPAT) == 0)
        return of(h).offersContextMenu() ? &kContextMenu : nullptr;
    if (std::strcmp(id, CLAP_EXT_PRESET_LOAD) == 0 || std::strcmp(id, CLAP_EXT_PRESET_LOAD_COMPAT) == 0)
        return &kPresetLoad;
    if (std::strcmp(id, KIT_EXT_MAIN_THREAD_EDITS) == 0) return &kMainThreadEdits;
#ifndef _WIN32
    if (std::strcmp(id, CLAP_EXT_POSIX_FD_SUPPORT) == 0) return &kPosixFd;
#endif
    return nullptr;
}

} // namespace kit::vst3
