#pragma once
#include <filesystem>
#include <optional>

namespace kit::platform {

// The folder where programs keep a user's own files, the counterpart of Windows' APPDATA: on
// Linux "$XDG_DATA_HOME", else "$HOME/.local/share" (relative values are ignored); on Windows
// the roaming application data folder. None when the system names none; on Linux also when the
// folder (or, while it does not exist yet, the nearest folder above it) is not a folder this
// process may write into. Creates nothing; never throws.
std::optional<std::filesystem::path> userDataFolder() noexcept;

} // namespace kit::platform
