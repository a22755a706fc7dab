#pragma once
// The editor's ports without a plug-in, for widget and window tests: one fake per port, each
// usable alone, and all of them together sharing one log and one count of undo steps (the
// history's brackets are the parameter fake's, as a gesture's are the plug-in's).
#include <cstdint>
#include <string>
#include <vector>

#include "kit/plugin/EditorPorts.h"
#include "tests/kit/support/FakeParameterPort.h"

namespace kit::test {

// Undo, redo and A/B written to the log; brackets go to the parameter fake, when there is one.
class FakeHistoryPort : public HistoryPort {
public:
    explicit FakeHistoryPort(FakeLog& log, FakeParameterPort* parameters = nullptr) : log(log), parameters_(parameters) {}

    void beginChange() override {
        if (parameters_) parameters_->beginChange();
    }
    void endChange() override {
        if (parameters_) parameters_->endChange();
    }
    void endAllChanges() override {
        if (parameters_) parameters_->endAllChanges();
    }
    void undo() override { log.push_back("undo"); }
    void redo() override { log.push_back("redo"); }
    bool canUndo() const override { return parameters_ && parameters_->undoSteps > 0; }
    bool canRedo() const override { return false; }
    void switchAB() override {
        log.push_back("switch");
        bIsLive = !bIsLive;
    }
    void copyToOther() override { log.push_back("copy"); }
    bool slotBIsLive() const override { return bIsLive; }

    FakeLog& log;
    bool bIsLive = false;

private:
    FakeParameterPort* parameters_;
};

// A preset list the test sets; applying, saving, stars, Dice and Mutate written to the log.
class FakePresetPort : public PresetPort {
public:
    explicit FakePresetPort(FakeLog& log) : log(log) {}

    const std::string& presetName() const override { return preset; }
    std::vector<PresetEntry> presetEntries() const override { return entries; }
    bool presetListingFailed() const override { return listingFailed; }
    bool hasFactoryPresets() const override { return !entries.empty(); }
    bool applyPreset(std::string_view name) override {
        log.push_back("preset " + std::string(name));
        preset = std::string(name);
        return true;
    }
    PresetSaveResult saveUserPreset(std::string_view name) override {
        log.push_back("save " + std::string(name));
        if (saveResult == PresetSaveResult::Saved) preset = std::string(name);
        return saveResult;
    }
    void setFavourite(std::string_view name, bool on) override {
        log.push_back(std::string(on ? "star " : "unstar ") + std::string(name));
    }
    bool hasDice() const override { return dice; }
    void applyDice() override { log.push_back("dice"); }
    void applyMutate() override { log.push_back("mutate"); }

    FakeLog& log;
    bool dice = false;
    bool listingFailed = false;
    PresetSaveResult saveResult = PresetSaveResult::Saved;
    std::string preset;
    std::vector<PresetEntry> entries;
};

// Settings the test can read back; the grip's requests written to the log.
class FakeEditorSettingsPort : public EditorSettingsPort {
public:
    explicit FakeEditorSettingsPort(FakeLog& log) : log(log) {}

    EditorSettings& editorSettings() override { return settings; }
    void setZoom(double zoom) override { settings.zoom = limitZoom(zoom, settings.zoom); }
    Size editorSize() const override { return size; }
    void setEditorSize(float width, float height) override { size = {width, height}; }
    bool isResizable() const override { return resizable; }
    Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    Size minimumEditorSize() const override { return minimum; }
    void resizeEditor(std::uint32_t width, std::uint32_t height) override {
        log.push_back("resize " + std::to_string(width) + "x" + std::to_string(height));
    }

    FakeLog& log;
    bool resizable = true;
    EditorSettings settings;
    Size size{880.0f, 600.0f};
    Size minimum{880.0f, 520.0f};
};

// The product's words the test sets; builds of the product's widgets counted.
class FakeLookPort : public LookPort {
public:
    const clap_plugin_descriptor* descriptor() const override { return desc; }
    std::string_view helpText() const override { return help; }
    const Brand& brand() const override { return shownBrand; }
    void buildEditor(ui::WidgetRoot&) override { ++builds; }
    std::int32_t editorLayoutKey() const override { return layoutKey; }

    int builds = 0;
    std::int32_t layoutKey = 0;
    std::string help = "Help.";
    const clap_plugin_descriptor* desc = nullptr;
    Brand shownBrand;
};

struct FakeEditorPorts {
    FakeEditorPorts(const ParamSpec* table, std::size_t count)
        : parameters(table, count, &log), history(log, &parameters), presets(log), settings(log) {}
    FakeEditorPorts(const FakeEditorPorts&) = delete;
    FakeEditorPorts& operator=(const FakeEditorPorts&) = delete;

    EditorPorts ports() { return {parameters, history, presets, settings, look}; }

    FakeLog log;
    FakeParameterPort parameters;
    FakeHistoryPort history;
    FakePresetPort presets;
    FakeEditorSettingsPort settings;
    FakeLookPort look;
};

} // namespace kit::test
