#pragma once
#include <filesystem>
#include <optional>

namespace kit::platform {

// The system's temporary folder, or none when the system cannot name one (for instance a
// TMPDIR that is not a folder). Never throws.
std::optional<std::filesystem::path> temporaryFolder() noexcept;

} // namespace kit::platform
