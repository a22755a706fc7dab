/*
 * Holds either a loaded library's handle or an error text, and both lookup and release test that
 * handle, so a failed load yields null symbols.
 */
#include "kit/platform/LoadedLibrary.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <vector>

namespace kit::platform {

LoadedLibrary::LoadedLibrary(const std::string& path) {
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.c_str(), -1, nullptr, 0);
    if (n <= 0) {
        error_ = "the path is not UTF-8";
        return;
    }
    // The length -1 makes n count the terminator: "a.dll" needs 6 wide characters.
    std::vector<wchar_t> wide(static_cast<std::size_t>(n));
    MultiByteToWideChar(CP_UTF8, 0, path.c_str(), -1, wide.data(), n);
    handle_ = LoadLibraryW(wide.data());
    if (!handle_) error_ = "LoadLibrary failed with error " + std::to_string(GetLastError());
}

// Addresses obtained from symbol() must not be used after this unloads the library.
LoadedLibrary::~LoadedLibrary() {
    if (handle_) FreeLibrary(static_cast<HMODULE>(handle_));
}

void* LoadedLibrary::symbol(const char* name) const {
    return handle_ ? reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(handle_), name)) : nullptr;
}

} // namespace kit::platform
