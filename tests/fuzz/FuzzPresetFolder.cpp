#include "tests/fuzz/FuzzPresetFolder.h"

#include <stdlib.h>

#include <cstdio>
#include <fstream>
#include <system_error>

namespace kit::fuzz {
namespace {

std::filesystem::path gFolder;

void removeFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(gFolder, ignored);
}

void write(const std::filesystem::path& file, std::string_view text) {
    std::ofstream(file, std::ios::binary) << text;
}

} // namespace

const std::filesystem::path& usePresetFolder() {
    if (!gFolder.empty()) return gFolder;
    std::string name = (std::filesystem::temp_directory_path() / "kit-fuzz-XXXXXX").string();
    if (!mkdtemp(name.data())) {
        std::perror("kit fuzz: no scratch folder");
        std::abort();
    }
    gFolder = name;
    setenv("KIT_PRESETS", name.c_str(), 1);
    std::atexit(removeFolder);
    return gFolder;
}

std::filesystem::path pluginPresetFolder(std::string_view pluginId) { return usePresetFolder() / pluginId; }

void seedUserPresets(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    write(folder / "Mine.txt", "kit-state 1\nattack=50\nsustain=-20\nlookahead=1\n");
    write(folder / "Broken.txt", "kit-state 2\n\x01\x02=\xff");
    write(folder / "favourites.list", "Mine\nTight Kick\n\n");
}

std::string presetFilePath(FuzzBytes& bytes, const std::filesystem::path& folder, std::string_view name) {
    switch (bytes.below(6)) {
    case 0: return (folder / "Mine.txt").string();
    case 1: return (folder / "Broken.txt").string();
    case 2: return folder.string();
    case 3: return (folder / "missing" / "None.txt").string();
    case 4: return (folder / (std::string(name) + ".txt")).string();
    default: return std::string(name);
    }
}

} // namespace kit::fuzz
