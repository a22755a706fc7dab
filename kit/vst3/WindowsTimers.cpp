#include "kit/vst3/WindowsTimers.h"

#if SMTG_OS_WINDOWS

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <algorithm>
#include <string>

namespace kit::vst3 {
namespace {

// Timer ids of the window: a plug-in timer uses its CLAP id, the service tick one no CLAP id
// can take.
constexpr UINT_PTR kServiceTimer = UINT_PTR{1} << 32;
constexpr UINT kServicePeriodMs = 16;

// The window class belongs to this module: it is registered while a window exists and
// unregistered with the last one, since Windows keeps a DLL's classes after the DLL is gone.
int gWindows = 0;

HINSTANCE thisModule() {
    HMODULE module = nullptr;
    GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                       reinterpret_cast<LPCSTR>(&thisModule), &module);
    return module;
}

// Unique per loaded module, so two plug-in files with this code never share a class.
std::string className() { return "kit-vst3-timers-" + std::to_string(reinterpret_cast<std::uintptr_t>(&gWindows)); }

LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* timers = reinterpret_cast<WindowsTimers*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (message != WM_TIMER || !timers) return DefWindowProcA(window, message, wParam, lParam);
    timers->fired(wParam);
    return 0;
}

} // namespace

WindowsTimers::WindowsTimers(Sink& sink) : sink_(sink) {}

WindowsTimers::~WindowsTimers() { stop(); }

bool WindowsTimers::start() {
    if (window_) return true;
    const std::string name = className();
    if (gWindows == 0) {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = windowProc;
        wc.hInstance = thisModule();
        wc.lpszClassName = name.c_str();
        if (!RegisterClassExA(&wc)) return false;
    }
    HWND window = CreateWindowExA(0, name.c_str(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, thisModule(), nullptr);
    if (!window) {
        if (gWindows == 0) UnregisterClassA(name.c_str(), thisModule());
        return false;
    }
    ++gWindows;
    window_ = window;
    SetWindowLongPtrA(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    SetTimer(window, kServiceTimer, kServicePeriodMs, nullptr);
    return true;
}

void WindowsTimers::stop() {
    if (!window_) return;
    HWND window = static_cast<HWND>(window_);
    window_ = nullptr;
    timers_.clear();
    DestroyWindow(window); // its timers go with it
    if (--gWindows == 0) UnregisterClassA(className().c_str(), thisModule());
}

bool WindowsTimers::addTimer(uint32_t periodMs, clap_id* id) {
    if (!id || !window_) return false;
    if (nextId_ == CLAP_INVALID_ID) nextId_ = 1;
    const clap_id newId = nextId_++;
    if (!SetTimer(static_cast<HWND>(window_), newId, std::max<UINT>(periodMs, USER_TIMER_MINIMUM), nullptr))
        return false;
    timers_.push_back(newId);
    *id = newId;
    return true;
}

bool WindowsTimers::removeTimer(clap_id id) {
    auto it = std::find(timers_.begin(), timers_.end(), id);
    if (it == timers_.end()) return false;
    timers_.erase(it);
    if (window_) KillTimer(static_cast<HWND>(window_), id);
    return true;
}

void WindowsTimers::fired(std::uintptr_t timer) {
    if (timer == kServiceTimer)
        sink_.serviceTick();
    else if (std::find(timers_.begin(), timers_.end(), static_cast<clap_id>(timer)) != timers_.end())
        sink_.timerFired(static_cast<clap_id>(timer));
}

} // namespace kit::vst3

#endif
