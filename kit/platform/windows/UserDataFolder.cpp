/*
 * Asks the shell for the roaming application data folder, giving nothing on failure, empty text or
 * an exception.
 */
#include "kit/platform/UserDataFolder.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <shlobj.h>

namespace kit::platform {

std::optional<std::filesystem::path> userDataFolder() noexcept {
    PWSTR wide = nullptr;
    std::optional<std::filesystem::path> folder;
    try {
        if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &wide)) && wide && *wide)
            folder = std::filesystem::path(wide);
    } catch (...) {
        folder.reset();
    }
    // The shell's string is the caller's to free even after failure; null is accepted.
    CoTaskMemFree(wide);
    return folder;
}

} // namespace kit::platform
