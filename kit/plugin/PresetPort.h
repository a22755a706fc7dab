#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/PresetEntry.h"

namespace kit {

// How a save from the editor ended; the editor tells the user when it did not.
enum class PresetSaveResult {
    Saved,
    NoName,     // the name holds nothing a file name may keep
    Reserved,   // the name is one Windows keeps for a device (CON, NUL, COM1 ...)
    NotWritten, // the preset folder could not be made or written
};

// Presets as the editor reaches them: factory and user presets in one list, favourites, and
// Dice and Mutate. Each apply is one undo step when it changes the setting. Main thread only.
class PresetPort {
public:
    virtual ~PresetPort() = default;

    virtual const std::string& presetName() const = 0;
    virtual std::vector<PresetEntry> presetEntries() const = 0;
    // Whether the last listing could not read the user presets (they were left out).
    virtual bool presetListingFailed() const = 0;
    virtual bool hasFactoryPresets() const = 0;
    virtual bool applyPreset(std::string_view name) = 0;
    // Saves the setting as a user preset; a failure changes nothing, not even the name.
    virtual PresetSaveResult saveUserPreset(std::string_view name) = 0;
    virtual void setFavourite(std::string_view name, bool on) = 0;
    virtual bool hasDice() const = 0;
    virtual void applyDice() = 0;
    virtual void applyMutate() = 0;
};

} // namespace kit
