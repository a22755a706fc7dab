#pragma once
// The user preset folder of a fuzzed plug-in: a scratch folder of the fuzzer's own, named by
// "KIT_PRESETS" before any plug-in exists, so that nothing a fuzzer writes or reads is a
// user's; it goes when the fuzzer exits.
#include <filesystem>
#include <string>
#include <string_view>

#include "tests/fuzz/FuzzBytes.h"

namespace kit::fuzz {

// Makes the scratch folder and points "KIT_PRESETS" at it; aborts when it cannot.
const std::filesystem::path& usePresetFolder();
// The folder one plug-in's presets and favourites lie in.
std::filesystem::path pluginPresetFolder(std::string_view pluginId);
// Puts a preset the plug-in takes and one that is nothing of the kind into the folder.
void seedUserPresets(const std::filesystem::path& folder);
// A path the host may hand over as a preset file: a file in the plug-in's folder (the named
// preset's, or a seeded one), the folder itself, a file that is not there, or the name alone.
std::string presetFilePath(FuzzBytes& bytes, const std::filesystem::path& folder, std::string_view name);

} // namespace kit::fuzz
