#include "kit/plugin/Presets.h"

#include <random>

#include "kit/platform/NarrowPath.h"
#include "kit/presets/WholeFile.h"

namespace kit {

bool Presets::applyPreset(std::string_view name) {
    // The last factory preset of a name wins, and any beats a user preset.
    const FactoryPreset* factory = nullptr;
    for (const FactoryPreset& f : setting_.factoryPresets())
        if (f.name == name) factory = &f;
    if (factory) return applyText({std::string(name), std::nullopt}, factory->text);
    const std::optional<std::string> text = store_.loadUserPreset(name);
    return text && applyText({std::string(name), store_.userPresetPath(name)}, *text);
}

PresetFileResult Presets::applyPresetFile(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return PresetFileResult::Missing;
    const std::optional<std::string> text = readWholeFile(file);
    if (!text) return PresetFileResult::Unreadable;
    return applyText({platform::narrowName(file.stem()), file}, *text) ? PresetFileResult::Applied
                                                                      : PresetFileResult::NotAPreset;
}

bool Presets::applyText(const AppliedPreset& preset, std::string_view text) {
    history_.beginChange();
    const bool accepted = setting_.loadPresetText(text);
    if (accepted) name_ = preset.name;
    history_.endChange();
    if (accepted) setting_.presetApplied(preset);
    return accepted;
}

PresetSaveResult Presets::saveUserPreset(std::string_view name) {
    const std::string cleaned = cleanPresetName(name);
    if (cleaned.empty()) return PresetSaveResult::NoName;
    if (isReservedPresetName(cleaned)) return PresetSaveResult::Reserved;
    if (!store_.storeUserPreset(cleaned, setting_.presetText())) return PresetSaveResult::NotWritten;
    name_ = cleaned;
    return PresetSaveResult::Saved;
}

std::vector<std::string> Presets::userPresetNames() const {
    std::error_code error;
    std::vector<std::string> names = store_.listUserPresets(error);
    listingFailed_ = static_cast<bool>(error);
    return names;
}

std::vector<std::string> Presets::presetNames() const {
    std::vector<std::string> names;
    for (const FactoryPreset& f : setting_.factoryPresets()) names.push_back(f.name);
    for (std::string& n : userPresetNames()) names.push_back(std::move(n));
    return names;
}

std::vector<PresetEntry> Presets::presetEntries() const {
    std::vector<PresetEntry> entries;
    for (const FactoryPreset& f : setting_.factoryPresets()) entries.push_back({f.name, f.category, store_.isFavourite(f.name)});
    for (std::string& n : userPresetNames()) {
        const bool favourite = store_.isFavourite(n);
        entries.push_back({std::move(n), "User", favourite});
    }
    return entries;
}

void Presets::applyRandom(void (Setting::*hook)(std::uint32_t)) {
    history_.beginChange();
    std::random_device source;
    (setting_.*hook)(static_cast<std::uint32_t>(source()));
    name_.clear();
    history_.endChange();
}

void Presets::applyDice() { applyRandom(&Setting::dice); }

void Presets::applyMutate() { applyRandom(&Setting::mutate); }

} // namespace kit
