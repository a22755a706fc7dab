/*
 * Asks the X server which window has the keyboard focus and can pass it one level up the window
 * tree.
 */
#include "kit/platform/Focus.h"

#include <X11/Xlib.h>

namespace kit::platform {

bool hasKeyboardFocus(void* world, std::uintptr_t window) {
    auto* display = static_cast<Display*>(world);
    if (!display || !window) return false;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(display, &focus, &revert);
    // Only the window itself counts; focus on one of its children gives false.
    return focus == static_cast<Window>(window);
}

void handFocusToParent(void* world, std::uintptr_t window) {
    if (!hasKeyboardFocus(world, window)) return;
    auto* display = static_cast<Display*>(world);
    Window root = 0;
    Window parent = 0;
    Window* children = nullptr;
    unsigned count = 0;
    if (!XQueryTree(display, static_cast<Window>(window), &root, &parent, &children, &count)) return;
    // Xlib allocates the child list even though only the parent is wanted.
    if (children) XFree(children);
    // The root is no host window, so a top-level window keeps its focus.
    if (parent && parent != root) XSetInputFocus(display, parent, RevertToParent, CurrentTime);
    XFlush(display);
}

} // namespace kit::platform
