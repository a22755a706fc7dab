/*
 * Derives the browser's category list and its visible rows from the full entry list. Both
 * functions scan the entries in order and return copies, so the results stay valid when the source
 * list changes.
 */
#include "kit/presets/PresetEntry.h"

#include <algorithm>

namespace kit {
namespace {

// Only A to Z are folded, independent of the locale; other bytes compare exactly.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

bool containsIgnoringCase(std::string_view haystack, std::string_view needle) {
    const auto it = std::search(haystack.begin(), haystack.end(), needle.begin(), needle.end(),
                                [](char a, char b) { return lower(a) == lower(b); });
    // An empty haystack gives begin equal to end even for an empty needle, which still has to
    // count as found.
    return it != haystack.end() || needle.empty();
}

} // namespace

std::vector<std::string> presetCategories(const std::vector<PresetEntry>& entries) {
    std::vector<std::string> out;
    for (const PresetEntry& e : entries)
        if (std::find(out.begin(), out.end(), e.category) == out.end()) out.push_back(e.category);
    return out;
}

std::vector<PresetEntry> filterPresets(const std::vector<PresetEntry>& entries, const PresetFilter& filter) {
    std::vector<PresetEntry> out;
    for (const PresetEntry& e : entries) {
        if (!filter.text.empty() && !containsIgnoringCase(e.name, filter.text) &&
            !containsIgnoringCase(e.category, filter.text))
            continue;
        // The category must match exactly, including letter case, unlike the search text above.
        if (!filter.category.empty() && e.category != filter.category) continue;
        if (filter.favouritesOnly && !e.favourite) continue;
        out.push_back(e);
    }
    return out;
}

} // namespace kit
