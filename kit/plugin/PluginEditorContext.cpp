#include "kit/plugin/PluginEditorContext.h"

#include "kit/plugin/Plugin.h"

namespace kit {

EditorPorts PluginEditorContext::ports() { return {*this, plugin_.history(), plugin_.presets(), plugin_.editorFrame(), *this}; }


const ParamSet& PluginEditorContext::params() const { return plugin_.params(); }
void PluginEditorContext::beginGesture(std::uint32_t id) { plugin_.beginGesture(id); }
void PluginEditorContext::setParameter(std::uint32_t id, double value) { plugin_.setParameter(id, value); }
void PluginEditorContext::endGesture(std::uint32_t id) { plugin_.endGesture(id); }
bool PluginEditorContext::setParameterFromText(std::uint32_t id, std::string_view text) { return plugin_.setParameterFromText(id, text); }
std::string PluginEditorContext::formatParameter(const ParamSpec& spec, double value) const { return plugin_.formatParameter(spec, value); }
std::optional<double> PluginEditorContext::parseParameter(const ParamSpec& spec, std::string_view text) const { return plugin_.parseParameter(spec, text); }
ParamSpec PluginEditorContext::displaySpec(const ParamSpec& spec) const { return plugin_.displaySpec(spec); }
const ParameterActivity* PluginEditorContext::parameterActivity() const { return plugin_.parameterActivity(); }
bool PluginEditorContext::populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) { return plugin_.populateHostMenu(id, builder); }
bool PluginEditorContext::performHostMenu(std::uint32_t id, clap_id action) { return plugin_.performHostMenu(id, action); }
void PluginEditorContext::buildEditor(ui::WidgetRoot& root) { plugin_.buildEditor(root); }
std::int32_t PluginEditorContext::editorLayoutKey() const { return plugin_.editorLayoutKey(); }
const clap_plugin_descriptor* PluginEditorContext::descriptor() const { return plugin_.descriptor(); }
std::string_view PluginEditorContext::helpText() const { return plugin_.helpText(); }
const ui::Palette* PluginEditorContext::palette() const { return plugin_.palette(); }
glyph::MarkPath PluginEditorContext::mark() const { return plugin_.mark(); }
} // namespace kit
