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
// Whether Windows takes a file of this cleaned name (plus ".txt") for a device: CON, PRN, AUX,
// NUL, COM1 to COM9 or LPT1 to LPT9 in any letter case, before the first dot and any spaces
// there. Writing such a file reports success and stores nothing, so such names are refused on
// every system: presets travel between machines.
bool isReservedPresetName(std::string_view cleaned);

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
    // Writes the file whole or not at all; false for a name that cleans to nothing or to a
    // reserved name (none of those is read either).
    bool storeUserPreset(std::string_view name, std::string_view text) const noexcept;

    bool isFavourite(std::string_view name) const;
    // Changes the set, then rewrites the favourites file, also when nothing changed; a file
    // that cannot be written leaves the set changed. A name the file cannot hold as one line
    // (a line feed in it, a carriage return at its end) is never added.
    void setFavourite(std::string_view name, bool on);
    const FavouriteSet& favourites() const { return favourites_; }

private:
    std::optional<std::filesystem::path> root_;
    FavouriteSet favourites_;
};

} // namespace kit
