/*
 * Compares a window with the calling thread's focus window and passes focus to its parent only
 * when that window itself holds it.
 */
#include "kit/platform/Focus.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kit::platform {

bool hasKeyboardFocus(void*, std::uintptr_t window) { return GetFocus() == reinterpret_cast<HWND>(window); }

void handFocusToParent(void* world, std::uintptr_t window) {
    if (!hasKeyboardFocus(world, window)) return;
    if (HWND parent = GetParent(reinterpret_cast<HWND>(window))) SetFocus(parent);
}

} // namespace kit::platform
