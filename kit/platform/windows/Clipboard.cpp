/*
 * Reads the clipboard's UTF-16 text and converts it to UTF-8. Once opened, the clipboard is closed
 * on the way out even when no text was read, since other programs cannot open it until then.
 */
#include "kit/platform/Clipboard.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace kit::platform {

std::string clipboardText(void*, std::uintptr_t window) {
    if (!IsClipboardFormatAvailable(CF_UNICODETEXT)) return {};
    if (!OpenClipboard(reinterpret_cast<HWND>(window))) return {};
    std::string text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
            // With -1 the count includes the terminator: "abc" gives 4, trimmed to 3 below, and an
            // empty text gives 1.
            const int n = WideCharToMultiByte(CP_UTF8, 0, wide, -1, nullptr, 0, nullptr, nullptr);
            if (n > 1) {
                text.resize(static_cast<std::size_t>(n));
                WideCharToMultiByte(CP_UTF8, 0, wide, -1, text.data(), n, nullptr, nullptr);
                text.resize(static_cast<std::size_t>(n - 1));
            }
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

} // namespace kit::platform
