#pragma once
#include <filesystem>
#include <optional>
#include <string_view>

#include "kit/clapapi/ClapApi.h"

namespace kit {

// Where a plug-in keeps its user presets and favourites: "KIT_PRESETS" (even when empty) / id;
// else "APPDATA" / maker folder / id; else the user data folder / maker folder / id; else,
// only when no user data folder can be had, the temporary folder / maker folder / id. The
// maker folder is the brand's ("/" nests folders). None when only the temporary folder could
// serve and the system cannot name one. Creates nothing, except that presets left in the
// temporary folder's preset folder are moved into the user data folder's (see movePresets).
// Main thread.
std::optional<std::filesystem::path> presetFolder(const clap_plugin_descriptor& descriptor,
                                                  std::string_view makerFolder);

} // namespace kit
