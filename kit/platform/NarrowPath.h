#pragma once
#include <filesystem>
#include <string>
#include <string_view>

namespace kit::platform {

// Environment values and preset names are 8-bit strings. On Windows they become paths through
// the code page the system uses for file names, and listed names come back through it; elsewhere
// the bytes are the path.
std::filesystem::path narrowPath(std::string_view text);
std::string narrowName(const std::filesystem::path& path);

} // namespace kit::platform
