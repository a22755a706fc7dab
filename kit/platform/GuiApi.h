#pragma once
#include <cstdint>
#include <cstring>

#include "kit/clapapi/ClapApi.h"

// The one kind of editor window this platform offers: embedded in a window of the host's.
namespace kit::platform {

#ifdef _WIN32
inline constexpr const char* kGuiApi = CLAP_WINDOW_API_WIN32;
#else
inline constexpr const char* kGuiApi = CLAP_WINDOW_API_X11;
#endif

// Floating windows are refused.
inline bool isSupportedGuiApi(const char* api, bool floating) {
    return !floating && api && std::strcmp(api, kGuiApi) == 0;
}

// The native handle of the host's parent window: an X11 window id, or an HWND.
inline std::uintptr_t parentWindowHandle(const clap_window& window) {
#ifdef _WIN32
    return reinterpret_cast<std::uintptr_t>(window.win32);
#else
    return static_cast<std::uintptr_t>(window.x11);
#endif
}

} // namespace kit::platform
