#include "kit/presets/PresetStore.h"

#include <algorithm>

#include "kit/platform/NarrowPath.h"
#include "kit/presets/WholeFile.h"

namespace kit {

std::string cleanPresetName(std::string_view name) {
    static constexpr std::string_view kForbidden = "<>:\"/\\|?*";
    std::string out;
    for (const char c : name) {
        const auto u = static_cast<unsigned char>(c);
        if (u >= 32 && u <= 126 && kForbidden.find(c) == std::string_view::npos) out += c;
    }
    while (!out.empty() && (out.back() == ' ' || out.back() == '.')) out.pop_back();
    const auto first = out.find_first_not_of(" .");
    return first == std::string::npos ? std::string() : out.substr(first);
}

bool isReservedPresetName(std::string_view cleaned) {
    std::string_view device = cleaned.substr(0, cleaned.find('.'));
    while (!device.empty() && device.back() == ' ') device.remove_suffix(1);
    std::string upper(device);
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (upper == "CON" || upper == "PRN" || upper == "AUX" || upper == "NUL") return true;
    return upper.size() == 4 && (upper.starts_with("COM") || upper.starts_with("LPT")) && upper[3] >= '1' &&
           upper[3] <= '9';
}

PresetStore::PresetStore(std::optional<std::filesystem::path> root) noexcept {
    try {
        root_ = std::move(root);
        if (root_) favourites_ = readFavourites(*root_ / kFavouritesFile);
    } catch (...) {
        favourites_.clear();
    }
}

std::optional<std::filesystem::path> PresetStore::userPresetPath(std::string_view name) const {
    if (!root_) return std::nullopt;
    return *root_ / platform::narrowPath(cleanPresetName(name) + ".txt");
}

std::vector<std::string> PresetStore::listUserPresets(std::error_code& error) const noexcept {
    error.clear();
    std::vector<std::string> names;
    if (!root_) return names;
    try {
        std::error_code ec;
        std::filesystem::directory_iterator it(*root_, ec);
        if (ec) return names;
        for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
            if (ec) break;
            const std::filesystem::path& p = it->path();
            if (p.extension() == ".txt") names.push_back(platform::narrowName(p.stem()));
        }
        if (ec) {
            error = ec;
            names.clear();
            return names;
        }
        std::sort(names.begin(), names.end());
    } catch (...) {
        error = std::make_error_code(std::errc::io_error);
        names.clear();
    }
    return names;
}

std::optional<std::string> PresetStore::loadUserPreset(std::string_view name) const noexcept {
    try {
        const auto path = userPresetPath(name);
        if (!path || isReservedPresetName(cleanPresetName(name))) return std::nullopt;
        return readWholeFile(*path);
    } catch (...) {
        return std::nullopt;
    }
}

bool PresetStore::storeUserPreset(std::string_view name, std::string_view text) const noexcept {
    try {
        const std::string cleaned = cleanPresetName(name);
        if (cleaned.empty() || isReservedPresetName(cleaned)) return false;
        const auto path = userPresetPath(name);
        return path && writeWholeFile(*path, text);
    } catch (...) {
        return false;
    }
}

bool PresetStore::isFavourite(std::string_view name) const { return favourites_.find(std::string(name)) != favourites_.end(); }

namespace {

// Whether the favourites file holds the name as one line that reads back as itself.
bool fitsOneLine(std::string_view name) {
    return !name.empty() && name.find('\n') == std::string_view::npos && name.back() != '\r';
}

} // namespace

void PresetStore::setFavourite(std::string_view name, bool on) {
    // A preset file's name may break the line (another program made it): starred, it would
    // come back as other names, one of which may be another preset's.
    if (on && fitsOneLine(name))
        favourites_.insert(std::string(name));
    else
        favourites_.erase(std::string(name));
    if (root_) writeFavourites(*root_ / kFavouritesFile, favourites_);
}

} // namespace kit
