/*
 * Lets an editor work against the EditorContext interface while the plug-in does the work behind
 * it. The context is built around an existing plug-in and adds no state to it, so what one call
 * changes is what the next query reads. Edits and undo steps are bracketed by begin and end calls,
 * which the caller has to pair.
 */
#pragma once
#include "kit/plugin/EditorContext.h"

namespace kit {

class Plugin;

// The plug-in's answer to its editor: every call goes to the plug-in's own operation or hook.
// Main thread only.
class PluginEditorContext final : public EditorContext {
public:
    // Only binds the reference, so a Plugin may build its context while it is itself under
    // construction, as long as no method is called until it is ready.
    explicit PluginEditorContext(Plugin& plugin) : plugin_(plugin) {}

    const ParamSet& params() const override;
    void beginGesture(std::uint32_t id) override;
    void setParameter(std::uint32_t id, double value) override;
    void endGesture(std::uint32_t id) override;
    bool setParameterFromText(std::uint32_t id, std::string_view text) override;
    std::string formatParameter(const ParamSpec& spec, double value) const override;
    std::optional<double> parseParameter(const ParamSpec& spec, std::string_view text) const override;
    ParamSpec displaySpec(const ParamSpec& spec) const override;
    const ParameterActivity* parameterActivity() const override;
    bool populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) override;
    bool performHostMenu(std::uint32_t id, clap_id action) override;

    // Brackets nest, and only the outermost endChange can record an undo step; endAllChanges
    // closes whatever is still open.
    void beginChange() override;
    void endChange() override;
    void endAllChanges() override;
    void undo() override;
    void redo() override;
    bool canUndo() const override;
    bool canRedo() const override;
    void switchAB() override;
    void copyToOther() override;
    bool slotBIsLive() const override;

    // Returned by reference: copy the name if it must outlast the next preset or state load.
    const std::string& presetName() const override;
    std::vector<PresetEntry> presetEntries() const override;
    bool presetListingFailed() const override;
    bool hasFactoryPresets() const override;
    bool applyPreset(std::string_view name) override;
    PresetSaveResult saveUserPreset(std::string_view name) override;
    void setFavourite(std::string_view name, bool on) override;
    bool hasDice() const override;
    void applyDice() override;
    void applyMutate() override;

    EditorSettings& editorSettings() override;
    void setZoom(double zoom) override;
    Size editorSize() const override;
    void setEditorSize(float width, float height) override;
    bool isResizable() const override;
    Size defaultEditorSize() const override;
    Size minimumEditorSize() const override;
    void resizeEditor(std::uint32_t width, std::uint32_t height) override;
    void buildEditor(ui::WidgetRoot& root) override;
    std::int32_t editorLayoutKey() const override;

    const clap_plugin_descriptor* descriptor() const override;
    std::string_view helpText() const override;
    const Brand& brand() const override;

private:
    // Not owned: the plug-in must outlive the context, which stays bound to it for life.
    Plugin& plugin_;
};

} // namespace kit
