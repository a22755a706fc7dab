#pragma once
#include <cstdint>

// Keyboard focus between the editor's child window and the host's window.
// nativeWorld is the window system connection (the X11 Display; unused on Windows).
namespace kit::platform {

bool hasKeyboardFocus(void* nativeWorld, std::uintptr_t window);
// If the window holds the keyboard focus, gives it to its parent, the host's window.
void handFocusToParent(void* nativeWorld, std::uintptr_t window);

} // namespace kit::platform
