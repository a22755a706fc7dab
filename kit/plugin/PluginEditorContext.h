#pragma once
#include "kit/plugin/EditorPorts.h"

namespace kit {

class Plugin;

// The plug-in's answer to its editor: every call goes to the plug-in's own operation or hook.
// Main thread only.
class PluginEditorContext final : public ParameterPort,
                                  public LookPort {
public:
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

    void buildEditor(ui::WidgetRoot& root) override;
    std::int32_t editorLayoutKey() const override;

    const clap_plugin_descriptor* descriptor() const override;
    std::string_view helpText() const override;
    const ui::Palette* palette() const override;
    glyph::MarkPath mark() const override;

    EditorPorts ports();

private:
    Plugin& plugin_;
};

} // namespace kit
