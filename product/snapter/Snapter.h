#pragma once
#include "kit/plugin/Plugin.h"

namespace ozr {

// The transient shaper.
class Snapter final : public kit::Plugin {
public:
    Snapter(const clap_host* host, const clap_plugin_descriptor* descriptor);

    void prepare(double sampleRate) override;
    void processBlock(kit::ProcessBlock& block) override;
    kit::Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    kit::Size minimumEditorSize() const override { return {880.0f, 520.0f}; }
    bool isResizable() const override { return true; }
    void buildEditor(kit::ui::WidgetRoot& root) override;
    std::string_view helpText() const override;
    std::span<const kit::FactoryPreset> factoryPresets() const override;
};

} // namespace ozr
