/*
 * Asks the standard library for the temporary folder and turns a reported error, an empty path or
 * an exception into no result.
 */
#include "kit/platform/TempFolder.h"

#include <system_error>

namespace kit::platform {

std::optional<std::filesystem::path> temporaryFolder() noexcept {
    try {
        std::error_code ec;
        std::filesystem::path folder = std::filesystem::temp_directory_path(ec);
        if (ec || folder.empty()) return std::nullopt;
        return folder;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace kit::platform
