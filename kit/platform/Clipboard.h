#pragma once
#include <cstdint>
#include <string>

namespace kit::platform {

// The clipboard's text as UTF-8, or empty when it holds none or cannot be read.
// nativeWorld and window name the editor's connection and window (unused on Windows).
std::string clipboardText(void* nativeWorld, std::uintptr_t window);

} // namespace kit::platform
