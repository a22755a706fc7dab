/*
 * Converts between a set of names and a text with one name per line; reading drops blank lines and
 * duplicates, and writing builds the whole text first so that writeWholeFile can replace the file
 * in one step.
 */
#include "kit/presets/Favourites.h"

#include <fstream>

#include "kit/presets/WholeFile.h"

namespace kit {

FavouriteSet readFavourites(const std::filesystem::path& file) {
    FavouriteSet names;
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        // Without this a name from a file with CRLF line ends would keep the carriage return and
        // match no lookup.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty()) names.insert(line);
    }
    return names;
}

bool writeFavourites(const std::filesystem::path& file, const FavouriteSet& names) {
    std::string bytes;
    for (const std::string& n : names) bytes.append(n).append("\n");
    return writeWholeFile(file, bytes);
}

} // namespace kit
