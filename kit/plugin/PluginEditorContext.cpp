/*
 * Hands the editor's calls to the plug-in through the one reference the context holds. It keeps no
 * values of its own, so a query reads what the plug-in has at that moment. Apart from
 * saveUserPreset, which sorts a failed save by its reason, the methods pass arguments and results
 * on unchanged. Nothing is counted or balanced here: the editor must close each gesture and change
 * it begins.
 */
#include "kit/plugin/PluginEditorContext.h"

#include "kit/plugin/Plugin.h"

namespace kit {

const ParamSet& PluginEditorContext::params() const { return plugin_.params(); }
// The plug-in opens a change before it queues the gesture, so the values set until endGesture make
// one undo step, or join the step of a change already open around them.
void PluginEditorContext::beginGesture(std::uint32_t id) { plugin_.beginGesture(id); }
// If the parameter set refuses the value, no event goes out; otherwise the host gets the value
// read back from the set, not the one passed in.
void PluginEditorContext::setParameter(std::uint32_t id, double value) { plugin_.setParameter(id, value); }
void PluginEditorContext::endGesture(std::uint32_t id) { plugin_.endGesture(id); }
// An unknown id or a text that does not parse gives false before a gesture begins. A text that
// parses is a whole gesture by itself and gives true even if the set then refuses the value.
bool PluginEditorContext::setParameterFromText(std::uint32_t id, std::string_view text) { return plugin_.setParameterFromText(id, text); }
// Where the display range differs, the value goes through its normalised position: with linear
// ranges, 0.25 in 0 to 1 is shown as 25 in 0 to 100.
std::string PluginEditorContext::formatParameter(const ParamSpec& spec, double value) const { return plugin_.formatParameter(spec, value); }
std::optional<double> PluginEditorContext::parseParameter(const ParamSpec& spec, std::string_view text) const { return plugin_.parseParameter(spec, text); }
ParamSpec PluginEditorContext::displaySpec(const ParamSpec& spec) const { return plugin_.displaySpec(spec); }
const ParameterActivity* PluginEditorContext::parameterActivity() const { return plugin_.parameterActivity(); }
bool PluginEditorContext::populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) { return plugin_.populateHostMenu(id, builder); }
bool PluginEditorContext::performHostMenu(std::uint32_t id, clap_id action) { return plugin_.performHostMenu(id, action); }
void PluginEditorContext::beginChange() { plugin_.beginChange(); }
void PluginEditorContext::endChange() { plugin_.endChange(); }
void PluginEditorContext::endAllChanges() { plugin_.endAllChanges(); }
void PluginEditorContext::undo() { plugin_.undo(); }
void PluginEditorContext::redo() { plugin_.redo(); }
bool PluginEditorContext::canUndo() const { return plugin_.canUndo(); }
bool PluginEditorContext::canRedo() const { return plugin_.canRedo(); }
void PluginEditorContext::switchAB() { plugin_.switchAB(); }
void PluginEditorContext::copyToOther() { plugin_.copyToOther(); }
bool PluginEditorContext::slotBIsLive() const { return plugin_.slotBIsLive(); }
const std::string& PluginEditorContext::presetName() const { return plugin_.presetName(); }
std::vector<PresetEntry> PluginEditorContext::presetEntries() const { return plugin_.presetEntries(); }
bool PluginEditorContext::presetListingFailed() const { return plugin_.presetListingFailed(); }
bool PluginEditorContext::hasFactoryPresets() const { return plugin_.hasFactoryPresets(); }
bool PluginEditorContext::applyPreset(std::string_view name) { return plugin_.applyPreset(name); }
// The name is checked before the plug-in is asked, because its own save returns a bool and could
// not tell the editor which of the failures it was.
PresetSaveResult PluginEditorContext::saveUserPreset(std::string_view name) {
    const std::string cleaned = cleanPresetName(name);
    if (cleaned.empty()) return PresetSaveResult::NoName;
    // The check needs the cleaned name, since that is the one stored: cleaning could turn an
    // allowed spelling into a reserved one.
    if (isReservedPresetName(cleaned)) return PresetSaveResult::Reserved;
    // The name goes on as typed; the plug-in cleans it again with the same function.
    return plugin_.saveUserPreset(name) ? PresetSaveResult::Saved : PresetSaveResult::NotWritten;
}
void PluginEditorContext::setFavourite(std::string_view name, bool on) { plugin_.setFavourite(name, on); }
bool PluginEditorContext::hasDice() const { return plugin_.hasDice(); }
void PluginEditorContext::applyDice() { plugin_.applyDice(); }
void PluginEditorContext::applyMutate() { plugin_.applyMutate(); }
EditorSettings& PluginEditorContext::editorSettings() { return plugin_.editorSettings(); }
void PluginEditorContext::setZoom(double zoom) { plugin_.setZoom(zoom); }
Size PluginEditorContext::editorSize() const { return plugin_.editorSize(); }
void PluginEditorContext::setEditorSize(float width, float height) { plugin_.setEditorSize(width, height); }
bool PluginEditorContext::isResizable() const { return plugin_.isResizable(); }
Size PluginEditorContext::defaultEditorSize() const { return plugin_.defaultEditorSize(); }
Size PluginEditorContext::minimumEditorSize() const { return plugin_.minimumEditorSize(); }
void PluginEditorContext::resizeEditor(std::uint32_t width, std::uint32_t height) { plugin_.resizeEditor(width, height); }
void PluginEditorContext::buildEditor(ui::WidgetRoot& root) { plugin_.buildEditor(root); }
std::int32_t PluginEditorContext::editorLayoutKey() const { return plugin_.editorLayoutKey(); }
const clap_plugin_descriptor* PluginEditorContext::descriptor() const { return plugin_.descriptor(); }
std::string_view PluginEditorContext::helpText() const { return plugin_.helpText(); }
const Brand& PluginEditorContext::brand() const { return plugin_.brand(); }
} // namespace kit
