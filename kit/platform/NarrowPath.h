#pragma once
#include <filesystem>
#include <string>
#include <string_view>

// 8-bit path texts (as the environment and the state text hold them) to and from paths.
namespace kit::platform {

std::filesystem::path pathFromNarrow(std::string_view text);
std::string narrowFromPath(const std::filesystem::path& path);

} // namespace kit::platform
