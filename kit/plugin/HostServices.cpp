/*
 * Wraps the host's optional callbacks in free functions that test every pointer on the way before
 * calling through it. Most go through extension(), and nothing is cached, so each call asks the
 * host for the extension again. The void functions drop a request the host cannot take. The bool
 * ones give false both for a missing function and for a refusal, so a caller can only tell whether
 * the host accepted.
 */
#include "kit/plugin/HostServices.h"

#include "kit/clapapi/MainThreadEdits.h"

namespace kit::host {

// request_callback and request_restart are members of clap_host itself, so no extension lookup is
// needed here.
void requestCallback(const clap_host* host) {
    if (host && host->request_callback) host->request_callback(host);
}

void requestRestart(const clap_host* host) {
    if (host && host->request_restart) host->request_restart(host);
}

void latencyChanged(const clap_host* host) {
    if (auto* ext = extension<clap_host_latency>(host, CLAP_EXT_LATENCY); ext && ext->changed) ext->changed(host);
}

void tailChanged(const clap_host* host) {
    if (auto* ext = extension<clap_host_tail>(host, CLAP_EXT_TAIL); ext && ext->changed) ext->changed(host);
}

void requestParamsFlush(const clap_host* host) {
    if (auto* ext = extension<clap_host_params>(host, CLAP_EXT_PARAMS); ext && ext->request_flush)
        ext->request_flush(host);
}

void rescanParams(const clap_host* host, clap_param_rescan_flags flags) {
    if (auto* ext = extension<clap_host_params>(host, CLAP_EXT_PARAMS); ext && ext->rescan) ext->rescan(host, flags);
}

// A false result makes ParameterEdits::queueEdit put the edit in its queue instead, so true must
// mean that the host has taken it. value is used for EditKind::Value only.
bool editOnMainThread(const clap_host* host, EditKind kind, clap_id id, double value) {
    auto* ext = extension<kit_host_main_thread_edits>(host, KIT_EXT_MAIN_THREAD_EDITS);
    if (!ext) return false;
    switch (kind) {
    case EditKind::GestureBegin:
        return ext->begin_gesture && ext->begin_gesture(host, id);
    case EditKind::Value:
        return ext->value && ext->value(host, id, value);
    case EditKind::GestureEnd:
        return ext->end_gesture && ext->end_gesture(host, id);
    }
    // Reached only by a kind outside the three enumerators; it counts as not delivered.
    return false;
}

bool requestResize(const clap_host* host, std::uint32_t width, std::uint32_t height) {
    auto* ext = extension<clap_host_gui>(host, CLAP_EXT_GUI);
    return ext && ext->request_resize && ext->request_resize(host, width, height);
}

// When the extension or its function is missing, *id keeps what the caller put there, so it holds
// a timer id only after true.
bool registerTimer(const clap_host* host, std::uint32_t periodMs, clap_id* id) {
    auto* ext = extension<clap_host_timer_support>(host, CLAP_EXT_TIMER_SUPPORT);
    return ext && ext->register_timer && ext->register_timer(host, periodMs, id);
}

void unregisterTimer(const clap_host* host, clap_id id) {
    if (auto* ext = extension<clap_host_timer_support>(host, CLAP_EXT_TIMER_SUPPORT); ext && ext->unregister_timer)
        ext->unregister_timer(host, id);
}

// Both ids yield the same struct type, so callers need not know which one answered. The draft id
// is tried only when the first lookup gives null, not when a function inside the struct is
// missing.
const clap_host_context_menu* contextMenu(const clap_host* host) {
    if (auto* ext = extension<clap_host_context_menu>(host, CLAP_EXT_CONTEXT_MENU)) return ext;
    return extension<clap_host_context_menu>(host, CLAP_EXT_CONTEXT_MENU_COMPAT);
}

bool populateContextMenu(const clap_host* host, const clap_context_menu_target& target,
                         const clap_context_menu_builder& builder) {
    auto* ext = contextMenu(host);
    return ext && ext->populate && ext->populate(host, &target, &builder);
}

bool performContextMenu(const clap_host* host, const clap_context_menu_target& target, clap_id action) {
    auto* ext = contextMenu(host);
    return ext && ext->perform && ext->perform(host, &target, action);
}

namespace {

// Same fallback as contextMenu: the two reporting functions below work alike with either id.
const clap_host_preset_load* presetLoad(const clap_host* host) {
    if (auto* ext = extension<clap_host_preset_load>(host, CLAP_EXT_PRESET_LOAD)) return ext;
    return extension<clap_host_preset_load>(host, CLAP_EXT_PRESET_LOAD_COMPAT);
}

} // namespace

void presetLoaded(const clap_host* host, std::uint32_t kind, const char* location, const char* loadKey) {
    if (auto* ext = presetLoad(host); ext && ext->loaded) ext->loaded(host, kind, location, loadKey);
}

void presetLoadFailed(const clap_host* host, std::uint32_t kind, const char* location, const char* loadKey,
                      const char* message) {
    // No system error lies behind any of our refusals that the host could act on: 0 says so.
    if (auto* ext = presetLoad(host); ext && ext->on_error) ext->on_error(host, kind, location, loadKey, 0, message);
}

} // namespace kit::host
