#include "kit/platform/UserDataFolder.h"

#include <unistd.h>

#include <cstdlib>
#include <system_error>

namespace kit::platform {

namespace {

// An absolute path from the environment, or none.
std::optional<std::filesystem::path> absoluteVariable(const char* name) {
    const char* value = std::getenv(name);
    if (!value || !*value) return std::nullopt;
    std::filesystem::path path(value);
    if (!path.is_absolute()) return std::nullopt;
    return path;
}

// The folder, or the folder it would be made in, accepts new entries from this process.
bool writable(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::path p = folder;; p = p.parent_path()) {
        const auto status = std::filesystem::status(p, ec);
        if (std::filesystem::exists(status))
            return std::filesystem::is_directory(status) && access(p.c_str(), W_OK | X_OK) == 0;
        if (status.type() != std::filesystem::file_type::not_found || p == p.parent_path()) return false;
    }
}

} // namespace

std::optional<std::filesystem::path> userDataFolder() noexcept {
    try {
        auto folder = absoluteVariable("XDG_DATA_HOME");
        if (!folder) {
            const auto home = absoluteVariable("HOME");
            if (!home) return std::nullopt;
            folder = *home / ".local" / "share";
        }
        if (!writable(*folder)) return std::nullopt;
        return folder;
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace kit::platform
