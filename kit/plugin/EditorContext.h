#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/brand/Brand.h"
#include "kit/clapapi/ClapApi.h"
#include "kit/params/ParamSet.h"
#include "kit/plugin/ParameterActivity.h"
#include "kit/plugin/Size.h"
#include "kit/presets/PresetEntry.h"
#include "kit/state/EditorSettings.h"

namespace kit {

namespace ui {
class WidgetRoot;
}

// How a save from the editor ended; the editor tells the user when it did not.
enum class PresetSaveResult {
    Saved,
    NoName,     // the name holds nothing a file name may keep
    Reserved,   // the name is one Windows keeps for a device (CON, NUL, COM1 ...)
    NotWritten, // the preset folder could not be made or written
};

// Everything the editor window and its widgets may ask of the plug-in, and nothing more.
// kit::Plugin answers it; widget tests answer it with a fake, without a plug-in or a window.
// Main thread only.
class EditorContext {
public:
    virtual ~EditorContext() = default;

    // Parameters: read through the set, change only through gestures, so that every edit
    // also reaches the host. Texts go through the product's display spec.
    virtual const ParamSet& params() const = 0;
    virtual void beginGesture(std::uint32_t id) = 0;
    virtual void setParameter(std::uint32_t id, double value) = 0;
    virtual void endGesture(std::uint32_t id) = 0;
    // One complete gesture from a typed text; false (and no change) when it does not parse.
    virtual bool setParameterFromText(std::uint32_t id, std::string_view text) = 0;
    virtual std::string formatParameter(const ParamSpec& spec, double value) const = 0;
    virtual std::optional<double> parseParameter(const ParamSpec& spec, std::string_view text) const = 0;
    virtual ParamSpec displaySpec(const ParamSpec& spec) const = 0;
    // Live values for the knobs to mark, or null.
    virtual const ParameterActivity* parameterActivity() const = 0;
    // The host's own entries for a parameter's context menu: the host adds them through the
    // builder. False when the host offers no context menu or refuses.
    virtual bool populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) = 0;
    // Runs the host's action for one of those entries.
    virtual bool performHostMenu(std::uint32_t id, clap_id action) = 0;

    // Undo/redo and A/B. A change bracket around one user action makes it one undo step.
    virtual void beginChange() = 0;
    virtual void endChange() = 0;
    virtual void endAllChanges() = 0;
    virtual void undo() = 0;
    virtual void redo() = 0;
    virtual bool canUndo() const = 0;
    virtual bool canRedo() const = 0;
    virtual void switchAB() = 0;
    virtual void copyToOther() = 0;
    virtual bool slotBIsLive() const = 0;

    // Presets: factory and user presets in one list; each apply is one undo step.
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

    // Editor settings and the window's size, in logical units unless said otherwise.
    virtual EditorSettings& editorSettings() = 0;
    virtual void setZoom(double zoom) = 0;
    virtual Size editorSize() const = 0;
    virtual void setEditorSize(float width, float height) = 0;
    virtual bool isResizable() const = 0;
    virtual Size defaultEditorSize() const = 0;
    virtual Size minimumEditorSize() const = 0;
    // The resize grip's request in pixels: fitted, then applied only if the host agrees.
    virtual void resizeEditor(std::uint32_t width, std::uint32_t height) = 0;
    // The product's widgets; built again whenever the layout key changes.
    virtual void buildEditor(ui::WidgetRoot& root) = 0;
    virtual std::int32_t editorLayoutKey() const = 0;

    // The product's look and words.
    virtual const clap_plugin_descriptor* descriptor() const = 0;
    virtual std::string_view helpText() const = 0;
    // The maker's texts, the palette and the mark.
    virtual const Brand& brand() const = 0;
};

} // namespace kit
