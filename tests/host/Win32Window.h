#pragma once
// A top-level Win32 window of the test host's own, to embed a plug-in's editor in.
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"

namespace kit::test {

class Win32Window {
public:
    Win32Window(unsigned width, unsigned height);
    ~Win32Window();
    Win32Window(const Win32Window&) = delete;
    Win32Window& operator=(const Win32Window&) = delete;

    bool valid() const { return window_ != nullptr; }
    const clap_window* clapWindow() const { return &clap_; }
    void* window() const { return window_; } // HWND
    // Handles every message waiting for this thread's windows, as a host's message loop does.
    void pump();
    // The window's direct children (the embedded editor, once realized).
    std::vector<void*> children() const;

private:
    void* window_ = nullptr;
    clap_window clap_{};
};

} // namespace kit::test
