#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/plugin/HistoryPort.h"
#include "kit/plugin/PresetPort.h"
#include "kit/presets/FactoryPreset.h"
#include "kit/presets/PresetStore.h"

namespace kit {

// Where an applied preset came from: a factory preset (no file) or a preset file.
struct AppliedPreset {
    std::string name;
    std::optional<std::filesystem::path> file;
};

// How applying a preset file ended.
enum class PresetFileResult { Applied, Missing, Unreadable, NotAPreset };

// The plug-in's presets: factory and user presets in one name space (on a clash the factory
// preset wins), favourites, the current preset's name, and Dice and Mutate. Applying, Dice
// and Mutate are one undo step each when they change the setting. Main thread only.
class Presets final : public PresetPort {
public:
    // What the presets need of the product and the setting.
    class Setting {
    public:
        virtual std::span<const FactoryPreset> factoryPresets() const = 0;
        virtual bool hasDice() const = 0;
        virtual void dice(std::uint32_t seed) = 0;
        virtual void mutate(std::uint32_t seed) = 0;
        // Makes a preset's text the current setting; false when it is not one.
        virtual bool loadPresetText(std::string_view text) = 0;
        // What a user preset file holds for the current setting.
        virtual std::string presetText() const = 0;
        // A preset was applied, from wherever the call came: a factory preset by its name, or
        // a file. Hosts with a preset browser of their own follow the plug-in's by it.
        virtual void presetApplied(const AppliedPreset& preset) = 0;

    protected:
        ~Setting() = default;
    };

    Presets(Setting& setting, HistoryPort& history, std::optional<std::filesystem::path> folder)
        : setting_(setting), history_(history), store_(std::move(folder)) {}
    Presets(const Presets&) = delete;
    Presets& operator=(const Presets&) = delete;

    const std::string& presetName() const override { return name_; }
    std::vector<PresetEntry> presetEntries() const override;
    bool presetListingFailed() const override { return listingFailed_; }
    bool hasFactoryPresets() const override { return !setting_.factoryPresets().empty(); }
    bool applyPreset(std::string_view name) override;
    // Applies a preset file from any folder as applyPreset applies a user preset, named after
    // the file's name without its extension; anything but Applied changes nothing.
    PresetFileResult applyPresetFile(const std::filesystem::path& file);
    PresetSaveResult saveUserPreset(std::string_view name) override;
    void setFavourite(std::string_view name, bool on) override { store_.setFavourite(name, on); }
    bool hasDice() const override { return setting_.hasDice(); }
    // Seeded by a fresh draw from the system's non-deterministic source; the setting is no
    // longer a preset afterwards.
    void applyDice() override;
    void applyMutate() override;

    // Factory names first, then the user presets.
    std::vector<std::string> presetNames() const;
    // A name set by a loaded state or a restored snapshot.
    void setPresetName(std::string name) { name_ = std::move(name); }
    PresetStore& store() { return store_; }
    const PresetStore& store() const { return store_; }

private:
    std::vector<std::string> userPresetNames() const;
    // One undo step; false, changing nothing, when the text is not a preset.
    bool applyText(const AppliedPreset& preset, std::string_view text);
    void applyRandom(void (Setting::*hook)(std::uint32_t));

    Setting& setting_;
    HistoryPort& history_;
    PresetStore store_;
    mutable bool listingFailed_ = false;
    std::string name_;
};

} // namespace kit
