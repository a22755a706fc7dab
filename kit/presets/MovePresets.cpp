#include "kit/presets/MovePresets.h"

#include <string>
#include <system_error>
#include <vector>

#include "kit/platform/NarrowPath.h"
#include "kit/presets/Favourites.h"
#include "kit/presets/WholeFile.h"

namespace kit {

namespace {

// Puts bytes into the folder under name, or under "name 2", "name 3" ... when a different
// file holds the name; returns the name used, or nothing when it could not be written.
std::string placePreset(const std::filesystem::path& folder, const std::string& name, const std::string& bytes) {
    for (int n = 1; n < 1000; ++n) {
        const std::string candidate = n == 1 ? name : name + " " + std::to_string(n);
        const std::filesystem::path target = folder / platform::narrowPath(candidate + ".txt");
        std::error_code ec;
        if (!std::filesystem::exists(target, ec)) {
            if (ec) return {};
            return writeWholeFile(target, bytes) ? candidate : std::string();
        }
        if (readWholeFile(target) == bytes) return candidate;
    }
    return {};
}

} // namespace

void movePresets(const std::filesystem::path& from, const std::filesystem::path& to) noexcept {
    try {
        std::error_code ec;
        if (!std::filesystem::is_directory(from, ec)) return;
        if (from == to || std::filesystem::equivalent(from, to, ec)) return;

        std::vector<std::filesystem::path> files;
        for (std::filesystem::directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec))
            if (it->path().extension() == ".txt" && it->is_regular_file(ec)) files.push_back(it->path());

        const FavouriteSet starred = readFavourites(from / kFavouritesFile);
        FavouriteSet merged = readFavourites(to / kFavouritesFile);
        merged.insert(starred.begin(), starred.end());
        for (const auto& file : files) {
            const auto bytes = readWholeFile(file);
            if (!bytes) continue;
            const std::string name = platform::narrowName(file.stem());
            const std::string placed = placePreset(to, name, *bytes);
            if (placed.empty()) continue;
            if (placed != name && starred.count(name)) merged.insert(placed);
            std::filesystem::remove(file, ec);
        }
        const auto favourites = from / kFavouritesFile;
        if (std::filesystem::exists(favourites, ec) && writeFavourites(to / kFavouritesFile, merged))
            std::filesystem::remove(favourites, ec);
        std::filesystem::remove(from, ec); // only when nothing was left behind
    } catch (...) {
        // What was not moved yet stays in the source folder.
    }
}

} // namespace kit
