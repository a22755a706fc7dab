#pragma once
#include <filesystem>

namespace kit {

// Moves the user presets and favourites of one preset folder into another, overwriting
// nothing: a preset whose name is taken by a different file there arrives as "NAME 2" (or the
// next free number), starred again if it was a favourite; one with the same bytes is simply
// dropped from the source. The favourites of both folders are merged. Files that cannot be
// moved stay where they were, and the source folder is removed once it is empty. Does nothing
// when the source is missing or is the destination itself. Never throws.
void movePresets(const std::filesystem::path& from, const std::filesystem::path& to) noexcept;

} // namespace kit
