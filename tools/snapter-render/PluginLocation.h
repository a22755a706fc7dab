#pragma once
#include <optional>
#include <string>
#include <vector>

namespace ozr::render {

// Where snapter-render looks for the plug-in file when --plugin names none, in this order:
// beside the program (the build tree), the user's CLAP folder "$HOME/.clap", the CLAP folder of
// the prefix the program is installed in (PREFIX/bin/../lib/clap), and the system's
// "/usr/lib/clap". Places that are the same folder are listed once.
std::vector<std::string> pluginPlaces(const std::string& programFolder, const char* home);

// The first of those places that holds a file, or none.
std::optional<std::string> findPlugin(const std::vector<std::string>& places);

} // namespace ozr::render
