/*
 * Gives the test host a real desktop window for an editor to be embedded in. The constructor
 * registers the window class, creates and shows the window, then fills the CLAP handle that an
 * editor takes as its parent. If creation fails, the handle stays empty and the other methods
 * still run. Messages are handled only while pump() runs, so a test has to call it between its
 * steps.
 */
#include "tests/host/Win32Window.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kit::test {
namespace {

const char* const kClassName = "kit-test-host-window";

// The static local runs the registration once per process; a second RegisterClassExA with the same
// name would fail.
void registerClass() {
    static const bool registered = [] {
        WNDCLASSEXA wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcA;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
        wc.lpszClassName = kClassName;
        return RegisterClassExA(&wc) != 0;
    }();
    (void)registered;
}

} // namespace

Win32Window::Win32Window(unsigned width, unsigned height) {
    registerClass();
    HWND window = CreateWindowExA(0, kClassName, "kit test host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0, 0,
                                  static_cast<int>(width), static_cast<int>(height), nullptr, nullptr,
                                  GetModuleHandleA(nullptr), nullptr);
    if (!window) return;
    window_ = window;
    ShowWindow(window, SW_SHOW);
    UpdateWindow(window);
    clap_.api = CLAP_WINDOW_API_WIN32;
    clap_.win32 = window;
    pump();
}

Win32Window::~Win32Window() {
    if (window_) DestroyWindow(static_cast<HWND>(window_));
    // Handles messages still queued for this thread after the window is gone.
    pump();
}

void Win32Window::pump() {
    // Bounded, as one turn of a host's loop: timers due again meanwhile wait for the next.
    MSG msg;
    for (int n = 0; n < 64 && PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE); ++n) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
}

std::vector<void*> Win32Window::children() const {
    std::vector<void*> out;
    if (!window_) return out;
    // Walks the siblings from the top of the Z order down.
    for (HWND child = GetWindow(static_cast<HWND>(window_), GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
        out.push_back(child);
    return out;
}

} // namespace kit::test
