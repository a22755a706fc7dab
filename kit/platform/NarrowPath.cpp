/*
 * Converts between 8-bit file names and paths. On Windows each direction calls the system
 * converter twice, first for the length and then for the text; elsewhere the bytes pass through
 * unchanged.
 */
#include "kit/platform/NarrowPath.h"

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace kit::platform {

#ifdef _WIN32

namespace {
// Follows the process's current choice between the ANSI and OEM code pages for file functions,
// asked anew at each use.
UINT fileCodePage() { return AreFileApisANSI() ? CP_ACP : CP_OEMCP; }
} // namespace

std::filesystem::path narrowPath(std::string_view text) {
    if (text.empty()) return {};
    // The explicit length suits a view without a terminator, and n then counts none. A failed
    // conversion gives 0 and so an empty path.
    const int n = MultiByteToWideChar(fileCodePage(), 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
    if (n > 0) MultiByteToWideChar(fileCodePage(), 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return std::filesystem::path(wide);
}

std::string narrowName(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    const int n = WideCharToMultiByte(fileCodePage(), 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
    if (n > 0)
        WideCharToMultiByte(fileCodePage(), 0, wide.data(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                            nullptr);
    return out;
}

#else

std::filesystem::path narrowPath(std::string_view text) { return std::filesystem::path(std::string(text)); }

std::string narrowName(const std::filesystem::path& path) { return path.native(); }

#endif

} // namespace kit::platform
