#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "kit/presets/Favourites.h"

namespace kit {

// A preset name as a file name: only printable ASCII without < > : " / \ | ? *, then without
// trailing and leading spaces and dots. It can never name a folder or leave the preset folder.
std::string cleanPresetName(std::string_view name);

// The user presets and favourites of one plug-in instance, in its preset folder. The store may
// have no folder (the system named no temporary folder): it then lists nothing and every save
// fails. Main thread only; instances sharing a folder do not lock, the last writer wins.
class PresetStore {
public:
    // Reads the favourites. Never throws.
    explicit PresetStore(std::optional<std::filesystem::path> root) noexcept;

    const std::optional<std::filesystem::path>& root() const { return root_; }
    // root / (cleaned name + ".txt"); none without a folder.
    std::optional<std::filesystem::path> userPresetPath(std::string_view name) const;

    // The stems of the folder's ".txt" entries in byte order; empty when the folder is missing
    // or cannot be opened. A failure while stepping through it gives an empty list and sets error.
    std::vector<std::string> listUserPresets(std::error_code& error) const noexcept;
    // The file's exact bytes, or none if it cannot be read.
    std::optional<std::string> loadUserPreset(std::string_view name) const noexcept;
    // Writes the file whole or not at all; false for a name that cleans to nothing.
    bool storeUserPreset(std::string_view name, std::string_view text) const noexcept;

    bool isFavourite(std::string_view name) const;
    // Changes the set, then rewrites the favourites file, also when nothing changed; a file
    // that cannot be written leaves the set changed.
    void setFavourite(std::string_view name, bool on);
    const FavouriteSet& favourites() const { return favourites_; }

private:
    std::optional<std::filesystem::path> root_;
    FavouriteSet favourites_;
};

} // namespace kit
