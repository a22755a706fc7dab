#pragma once
// A top-level X11 window of the test host's own, to embed a plug-in's editor in.
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"

namespace kit::test {

class X11Window {
public:
    // Opens its own display connection; valid() is false without an X server.
    X11Window(unsigned width, unsigned height);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    bool valid() const { return window_ != 0; }
    const clap_window* clapWindow() const { return &clap_; }
    // Handles the window's own events so that the server keeps it mapped and current.
    void pump();
    // The ids of the window's direct children (the embedded editor, once realized).
    std::vector<unsigned long> children() const;
    // Sends a synthetic button press or release (button 1 left, 3 right) to a child.
    void sendButton(unsigned long child, bool press, unsigned button, int x, int y, unsigned state = 0);
    void sendMotion(unsigned long child, int x, int y, unsigned state = 0);
    // The window that holds the keyboard focus, as the X server sees it.
    unsigned long focusWindow() const;
    unsigned long window() const { return window_; }
    // Size of a child window as the X server sees it.
    bool childSize(unsigned long child, unsigned& width, unsigned& height) const;
    // What a child window shows, as the X server has it: RGBA rows from the top, alpha 255.
    // False if the server cannot give it.
    bool childPixels(unsigned long child, int& width, int& height, std::vector<unsigned char>& rgba) const;
    // A window's WM_NORMAL_HINTS as hosts read them; a limit the window does not give is 0.
    struct SizeHints {
        bool present = false;
        int minWidth = 0, minHeight = 0;
        int maxWidth = 0, maxHeight = 0;
    };
    SizeHints sizeHints(unsigned long window) const;

private:
    void* display_ = nullptr;
    unsigned long window_ = 0;
    clap_window clap_{};
};

// True when an X server is reachable; call it before any window is made.
bool haveDisplay();

// Keeps the OpenGL driver libraries loaded until the process ends, so that the leak
// checker can name them (their own allocations at exit are suppressed by name).
void pinGraphicsDrivers();

} // namespace kit::test
