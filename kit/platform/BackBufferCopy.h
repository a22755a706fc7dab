#pragma once
#include <cstdint>
#include <span>

namespace kit::platform {

// Copying rectangles of an OpenGL window's back buffer to the window, leaving the back buffer
// as it was, where the window system offers it (X11: GLX_MESA_copy_sub_buffer). A window
// shown this way never swaps: its back buffer keeps the last picture, a frame that redraws a
// few widgets draws over it in place and shows only what it drew. Elsewhere a frame has to
// keep its picture in a canvas of its own, copy all of it to the back buffer and swap.
struct BackBufferCopy {
    void* copy = nullptr; // the window system's function; null where there is none
    void* display = nullptr;
    std::uintptr_t window = 0;
};

// Device pixels of a window, from its top left corner.
struct PixelArea {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// The copy for the window of a native world and view (an X11 Display* and Window), or one
// with no function. Main thread, with the window's OpenGL context current.
BackBufferCopy findBackBufferCopy(void* nativeWorld, std::uintptr_t nativeView);

// The window's size as the window system has it now, which its back buffer takes when a frame
// starts drawing (a size the editor asked for may not have arrived yet); false if unknown.
// Main thread.
bool windowPixels(const BackBufferCopy& copy, int& width, int& height);

// Swaps the window's buffers once, after which the window system gives the back buffer the
// window's new size: copies alone never do. The window shows the last picture again; the back
// buffer holds nothing known. Main thread, with the window's OpenGL context current.
void renewBackBuffer(const BackBufferCopy& copy);

// Shows the areas of the back buffer, each inside a window of the given size, and waits for
// the window system's answer: false if it refused one (a window that changed size meanwhile),
// which it does without ending the process. Flushes the drawing first. Main thread, with the
// window's OpenGL context current.
bool showBackBuffer(const BackBufferCopy& copy, std::span<const PixelArea> areas, int width, int height);

} // namespace kit::platform
