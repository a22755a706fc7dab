#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kit {

// Writes bytes to a temporary file beside target and renames it over target, so that the
// target is either the old file or the whole new one, never a part. Creates missing folders.
// False if anything failed; the temporary file is removed then. Never throws.
bool writeWholeFile(const std::filesystem::path& target, std::string_view bytes) noexcept;

// All bytes of a file read in binary mode, or none if it cannot be opened or read.
std::optional<std::string> readWholeFile(const std::filesystem::path& path) noexcept;

} // namespace kit
