/*
 * Converts between narrow texts and paths in two calls each way, the first measuring and the
 * second filling a string of exactly that size. Empty input or a failed measurement gives an empty
 * result.
 */
#include "kit/platform/NarrowPath.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

// Narrow texts are in the system's ANSI code page, as the C runtime's environment gives them.
namespace kit::platform {

std::filesystem::path pathFromNarrow(std::string_view text) {
    // Windows treats a length of zero as an error, so empty text returns before the call.
    if (text.empty()) return {};
    const int n = MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    if (n <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(n), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
    return std::filesystem::path(wide);
}

std::string narrowFromPath(const std::filesystem::path& path) {
    const std::wstring& wide = path.native();
    if (wide.empty()) return {};
    // Without flags, a character the code page lacks is replaced rather than failing the call.
    const int n = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
    if (n <= 0) return {};
    std::string text(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr, nullptr);
    return text;
}

} // namespace kit::platform
