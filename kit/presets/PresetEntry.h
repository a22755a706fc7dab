#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace kit {

// One row of the preset browser's list.
struct PresetEntry {
    std::string name;
    std::string category;
    bool favourite = false;
};

// The browser's search state; an empty text or category keeps everything.
struct PresetFilter {
    std::string text;
    std::string category;
    bool favouritesOnly = false;
};

// The distinct categories in the order they first occur.
std::vector<std::string> presetCategories(const std::vector<PresetEntry>& entries);
// The entries whose name or category holds the text (letters compared without case), of the
// category, and favourites when asked, in their order.
std::vector<PresetEntry> filterPresets(const std::vector<PresetEntry>& entries, const PresetFilter& filter);

} // namespace kit
