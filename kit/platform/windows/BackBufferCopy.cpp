#include "kit/platform/BackBufferCopy.h"

namespace kit::platform {

// WGL has no copy of part of a back buffer that leaves it as it was.
BackBufferCopy findBackBufferCopy(void*, std::uintptr_t) { return {}; }

bool windowPixels(const BackBufferCopy&, int&, int&) { return false; }

void renewBackBuffer(const BackBufferCopy&) {}

bool showBackBuffer(const BackBufferCopy&, std::span<const PixelArea>, int, int) { return false; }

} // namespace kit::platform
