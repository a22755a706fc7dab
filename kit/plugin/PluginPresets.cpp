// kit::Plugin's presets, factory and user presets in one name space, and Dice and Mutate.
#include <random>

#include "kit/plugin/Plugin.h"
#include "kit/state/StateText.h"
#include "kit/state/TextEscape.h"

namespace kit {

bool Plugin::applyPreset(std::string_view name) {
    std::optional<std::string> text;
    // Factory presets come first, so a user preset with the same name is not reached.
    for (const FactoryPreset& f : factoryPresets())
        if (f.name == name) text = f.text;
    if (!text) text = presets_.loadUserPreset(name);
    if (!text) return false;
    // Opened only once a text is found, and closed below for a refused text too, so the change
    // depth stays balanced.
    beginChange();
    NumberList numbers;
    TextList texts;
    const bool accepted = readStateText(*text, params_, numbers, &texts);
    if (accepted) {
        for (NamedText& t : texts) t.value = unescapeText(t.value);
        applyEntries(numbers, texts);
        // Set after applyEntries, so the name asked for wins over one stored in the text.
        presetName_ = std::string(name);
    }
    endChange();
    return accepted;
}

bool Plugin::saveUserPreset(std::string_view name) {
    const std::string cleaned = cleanPresetName(name);
    if (!presets_.storeUserPreset(cleaned, presetText())) return false;
    // Changed only after the store succeeds: a failed save leaves the current name standing.
    presetName_ = cleaned;
    return true;
}

std::vector<std::string> Plugin::userPresetNames() const {
    std::error_code error;
    std::vector<std::string> names = presets_.listUserPresets(error);
    // Each listing overwrites the flag, so it speaks of the latest one only.
    listingFailed_ = static_cast<bool>(error);
    return names;
}

std::vector<std::string> Plugin::presetNames() const {
    std::vector<std::string> names;
    for (const FactoryPreset& f : factoryPresets()) names.push_back(f.name);
    for (std::string& n : userPresetNames()) names.push_back(std::move(n));
    return names;
}

std::vector<PresetEntry> Plugin::presetEntries() const {
    std::vector<PresetEntry> entries;
    for (const FactoryPreset& f : factoryPresets()) entries.push_back({f.name, f.category, presets_.isFavourite(f.name)});
    for (std::string& n : userPresetNames()) {
        // Read before the entry is built: there the name is moved out first, and the lookup would
        // see a moved-from string.
        const bool favourite = presets_.isFavourite(n);
        entries.push_back({std::move(n), "User", favourite});
    }
    return entries;
}

// Dice and Mutate.

void Plugin::applyRandom(void (Plugin::*hook)(std::uint32_t)) {
    beginChange();
    std::random_device source;
    (this->*hook)(static_cast<std::uint32_t>(source()));
    // The snapshot taken by beginChange still holds the old name, so an undo brings it back with
    // the values.
    presetName_.clear();
    endChange();
}

void Plugin::applyDice() { applyRandom(&Plugin::dice); }

void Plugin::applyMutate() { applyRandom(&Plugin::mutate); }

} // namespace kit
