/*
 * Checks how presets are filtered by text, category and favourite flag, and how their categories
 * are listed, over the factory presets followed by two entries in the User category. Results are
 * compared as names in order, so adding, renaming or moving a factory preset can change the
 * expected lists.
 */
#include <gtest/gtest.h>

#include "kit/presets/PresetEntry.h"
#include "product/snapter/SnapterPresets.h"

namespace {

// The last entry repeats the name of a factory preset on purpose: a search for "kick" has to
// return Tight Kick twice, once from each category.
std::vector<kit::PresetEntry> snapterEntries() {
    std::vector<kit::PresetEntry> entries;
    for (const auto& f : ozr::snapterFactoryPresets()) entries.push_back({f.name, f.category, false});
    entries.push_back({"My Kick", "User", true});
    entries.push_back({"Tight Kick", "User", false});
    return entries;
}

std::vector<std::string> names(const std::vector<kit::PresetEntry>& entries) {
    std::vector<std::string> out;
    for (const auto& e : entries) out.push_back(e.name);
    return out;
}

// The text is matched against the category too: Beater Click has no "kick" in its name and is
// expected through its category Kick.
TEST(PresetFilter, SearchCases) {
    const auto entries = snapterEntries();
    const struct {
        kit::PresetFilter filter;
        std::vector<std::string> expected;
    } cases[] = {
        {{"kick", "", false}, {"Tight Kick", "Beater Click", "Boom Kick", "My Kick", "Tight Kick"}},
        {{"KiCk", "Kick", false}, {"Tight Kick", "Beater Click", "Boom Kick"}},
        {{"room", "", false}, {"Longer Room", "Dry Room"}},
        {{"", "User", false}, {"My Kick", "Tight Kick"}},
        {{"user", "", false}, {"My Kick", "Tight Kick"}},
        {{"", "", true}, {"My Kick"}},
        {{"snare", "", true}, {}},
        {{"", "kick", false}, {}}, // the category is compared exactly
        {{"zzz", "", false}, {}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(names(kit::filterPresets(entries, c.filter)), c.expected) << c.filter.text << "/" << c.filter.category;
    EXPECT_EQ(kit::filterPresets(entries, {}).size(), entries.size());
}

TEST(PresetFilter, FavouritesOnlyWithoutFavouritesIsEmpty) {
    auto entries = snapterEntries();
    for (auto& e : entries) e.favourite = false;
    EXPECT_TRUE(kit::filterPresets(entries, {"", "", true}).empty());
}

TEST(PresetFilter, CategoriesInOrderOfFirstOccurrence) {
    EXPECT_EQ(kit::presetCategories(snapterEntries()),
              (std::vector<std::string>{"Kick", "Snare", "Hats", "Loop", "Instrument", "User"}));
    EXPECT_TRUE(kit::presetCategories({}).empty());
}

// The name and the second search differ in their second byte, 0x89 against 0xa9, the two cases of
// one accented letter in UTF-8, so they must not match.
TEST(PresetFilter, OnlyAsciiLettersFoldCase) {
    const std::vector<kit::PresetEntry> entries{{"\xc3\x89t\xc3\xa9", "User", false}, {"ABC", "User", false}};
    EXPECT_EQ(names(kit::filterPresets(entries, {"abc", "", false})), std::vector<std::string>{"ABC"});
    EXPECT_TRUE(kit::filterPresets(entries, {"\xc3\xa9t\xc3\xa9", "", false}).empty());
}

} // namespace
