#include "tools/snapter-render/PluginLocation.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace ozr::render {

namespace {
constexpr const char* kPluginFile = "quorvik-snapter.clap";
}

std::vector<std::string> pluginPlaces(const std::string& programFolder, const char* home) {
    const std::filesystem::path self(programFolder);
    std::vector<std::filesystem::path> folders{self};
    if (home && *home == '/') folders.push_back(std::filesystem::path(home) / ".clap");
    folders.push_back(self / ".." / "lib" / "clap");
    folders.push_back("/usr/lib/clap");
    std::vector<std::string> places;
    for (const auto& folder : folders) {
        const std::string place = (folder.lexically_normal() / kPluginFile).string();
        if (std::find(places.begin(), places.end(), place) == places.end()) places.push_back(place);
    }
    return places;
}

std::optional<std::string> findPlugin(const std::vector<std::string>& places) {
    for (const auto& place : places) {
        std::error_code ec;
        if (std::filesystem::is_regular_file(place, ec)) return place;
    }
    return std::nullopt;
}

} // namespace ozr::render
