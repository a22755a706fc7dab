#pragma once
#include <filesystem>
#include <set>
#include <string>

namespace kit {

// Starred preset names in byte order, as kept in "favourites.list": one name per line.
using FavouriteSet = std::set<std::string>;

inline constexpr const char* kFavouritesFile = "favourites.list";

// The names of the file; carriage returns before line feeds and blank lines are tolerated.
// A file that cannot be read gives what was read so far, or nothing.
FavouriteSet readFavourites(const std::filesystem::path& file);
// Replaces the file as a whole; false if it could not be written.
bool writeFavourites(const std::filesystem::path& file, const FavouriteSet& names);

} // namespace kit
