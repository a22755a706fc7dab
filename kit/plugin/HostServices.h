#pragma once
#include <cstdint>

#include "kit/clapapi/ClapApi.h"
#include "kit/plugin/EditEventQueue.h"

// Everything the plug-in asks of its host. Each service is looked up at the moment of use;
// a missing host, extension or function is skipped silently.
namespace kit::host {

template <class T>
const T* extension(const clap_host* host, const char* id) {
    if (!host || !host->get_extension) return nullptr;
    return static_cast<const T*>(host->get_extension(host, id));
}

// Any thread.
void requestCallback(const clap_host* host);

// Main thread.
void requestRestart(const clap_host* host);
void latencyChanged(const clap_host* host);
void tailChanged(const clap_host* host);
void requestParamsFlush(const clap_host* host);
void rescanParams(const clap_host* host, clap_param_rescan_flags flags);
// Hands an editor edit to a host that takes them on the main thread (kit.main-thread-edits);
// false without that extension or when the host refused the edit.
bool editOnMainThread(const clap_host* host, EditKind kind, clap_id id, double value);
bool requestResize(const clap_host* host, std::uint32_t width, std::uint32_t height);
bool registerTimer(const clap_host* host, std::uint32_t periodMs, clap_id* id);
void unregisterTimer(const clap_host* host, clap_id id);
// The host's context menu: "clap.context-menu/1", else the draft name; null when neither.
const clap_host_context_menu* contextMenu(const clap_host* host);
// Lets the host add its items for the target through the builder; false without the
// extension or when the host refuses.
bool populateContextMenu(const clap_host* host, const clap_context_menu_target& target,
                         const clap_context_menu_builder& builder);
// The host's preset browser ("clap.preset-load/2", else the draft name): a preset it asked
// for loaded, or could not be loaded and why.
void presetLoaded(const clap_host* host, std::uint32_t kind, const char* location, const char* loadKey);
void presetLoadFailed(const clap_host* host, std::uint32_t kind, const char* location, const char* loadKey,
                      const char* message);
// Runs the host's action for an item it added in populate.
bool performContextMenu(const clap_host* host, const clap_context_menu_target& target, clap_id action);

} // namespace kit::host
