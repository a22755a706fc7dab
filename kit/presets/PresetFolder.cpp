#include "kit/presets/PresetFolder.h"

#include <cstdlib>
#include <string_view>

#include "kit/platform/NarrowPath.h"
#include "kit/platform/TempFolder.h"
#include "kit/platform/UserDataFolder.h"
#include "kit/presets/MovePresets.h"

namespace kit {

std::optional<std::filesystem::path> presetFolder(const clap_plugin_descriptor& descriptor,
                                                  std::string_view makerFolder) {
    // The brand writes "/" between nested folders; the path takes the system's separator.
    std::filesystem::path sub = platform::narrowPath(makerFolder);
    sub.make_preferred();
    const std::filesystem::path id = platform::narrowPath(descriptor.id ? descriptor.id : "");
    if (const char* presets = std::getenv("KIT_PRESETS")) return platform::narrowPath(presets) / id;
    if (const char* appData = std::getenv("APPDATA")) return platform::narrowPath(appData) / sub / id;
    const auto temp = platform::temporaryFolder();
    if (const auto data = platform::userDataFolder()) {
        const std::filesystem::path root = *data / sub / id;
        // Earlier versions kept these presets in the temporary folder, which is emptied at boot.
        if (temp) movePresets(*temp / sub / id, root);
        return root;
    }
    if (!temp) return std::nullopt;
    return *temp / sub / id;
}

} // namespace kit
