#include "kit/presets/PresetFolder.h"

#include <cstdlib>
#include <string_view>

#include "kit/platform/TempFolder.h"
#include "kit/platform/NarrowPath.h"

namespace kit {

std::optional<std::filesystem::path> presetFolder(const clap_plugin_descriptor& descriptor) {
    const std::string_view vendor = descriptor.vendor ? descriptor.vendor : "";
    const std::filesystem::path sub = vendor == "ozr" ? std::filesystem::path("ozr") / "kit" : "Quorvik";
    const std::filesystem::path id = platform::narrowPath(descriptor.id ? descriptor.id : "");
    if (const char* presets = std::getenv("KIT_PRESETS")) return platform::narrowPath(presets) / id;
    if (const char* appData = std::getenv("APPDATA")) return platform::narrowPath(appData) / sub / id;
    const auto temp = platform::temporaryFolder();
    if (!temp) return std::nullopt;
    return *temp / sub / id;
}

} // namespace kit
