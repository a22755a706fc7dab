#pragma once
// An editor context without a plug-in, for widget tests: a parameter set of its own table,
// gestures, brackets and the host's menu actions written to a log, undo steps counted the way
// the plug-in counts them (one per outermost bracket that changed a value), and settings the
// test can read back.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "kit/params/ParamSet.h"
#include "kit/plugin/EditorContext.h"
#include "kit/state/StateNumber.h"

namespace kit::test {

class FakeEditorContext : public EditorContext {
public:
    explicit FakeEditorContext(const ParamSpec* table, std::size_t count) : params_(table, count) {}

    const ParamSet& params() const override { return params_; }
    void beginGesture(std::uint32_t id) override {
        log.push_back("begin " + std::to_string(id));
        beginChange();
    }
    void setParameter(std::uint32_t id, double value) override {
        if (params_.setValue(id, value)) log.push_back("value " + std::to_string(id) + " " + formatStateNumber(params_.getValue(id)));
    }
    void endGesture(std::uint32_t id) override {
        log.push_back("end " + std::to_string(id));
        endChange();
    }
    bool setParameterFromText(std::uint32_t id, std::string_view text) override {
        const ParamSpec* spec = params_.findSpec(id);
        if (!spec) return false;
        const auto v = parseParameter(*spec, text);
        if (!v) return false;
        beginGesture(id);
        setParameter(id, *v);
        endGesture(id);
        return true;
    }
    std::string formatParameter(const ParamSpec& spec, double value) const override { return formatValue(spec, value); }
    std::optional<double> parseParameter(const ParamSpec& spec, std::string_view text) const override {
        const auto v = parseValue(spec, text);
        if (!v) return std::nullopt;
        return clampValue(spec, *v);
    }
    ParamSpec displaySpec(const ParamSpec& spec) const override { return spec; }
    const ParameterActivity* parameterActivity() const override { return nullptr; }
    bool populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) override {
        return hostMenu && hostMenu(id, builder);
    }
    bool performHostMenu(std::uint32_t id, clap_id action) override {
        log.push_back("perform " + std::to_string(id) + " " + std::to_string(action));
        return true;
    }

    void beginChange() override {
        if (depth_++ == 0) before_ = values();
    }
    void endChange() override {
        if (depth_ == 0 || --depth_ > 0) return;
        if (values() != before_) ++undoSteps;
    }
    void endAllChanges() override {
        if (depth_ == 0) return;
        depth_ = 1;
        endChange();
    }
    void undo() override { log.push_back("undo"); }
    void redo() override { log.push_back("redo"); }
    bool canUndo() const override { return undoSteps > 0; }
    bool canRedo() const override { return false; }
    void switchAB() override {
        log.push_back("switch");
        bIsLive = !bIsLive;
    }
    void copyToOther() override { log.push_back("copy"); }
    bool slotBIsLive() const override { return bIsLive; }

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
    void buildEditor(ui::WidgetRoot&) override { ++builds; }
    std::int32_t editorLayoutKey() const override { return layoutKey; }

    const clap_plugin_descriptor* descriptor() const override { return desc; }
    std::string_view helpText() const override { return help; }
    const Brand& brand() const override { return shownBrand; }

    // The host's part of a parameter's context menu: adds items through the builder; none
    // while empty.
    std::function<bool(std::uint32_t id, const clap_context_menu_builder& builder)> hostMenu;
    // What the widgets did, in order: "begin 0", "value 0 0.5", "end 0", "undo", "perform 0 7", ...
    std::vector<std::string> log;
    int undoSteps = 0;
    int builds = 0;
    bool bIsLive = false;
    bool dice = false;
    bool resizable = true;
    bool listingFailed = false;
    PresetSaveResult saveResult = PresetSaveResult::Saved;
    std::int32_t layoutKey = 0;
    std::string preset;
    std::string help = "Help.";
    const clap_plugin_descriptor* desc = nullptr;
    Brand shownBrand;
    std::vector<PresetEntry> entries;
    EditorSettings settings;
    Size size{880.0f, 600.0f};
    Size minimum{880.0f, 520.0f};

private:
    std::vector<double> values() const {
        std::vector<double> v;
        for (std::size_t i = 0; i < params_.count(); ++i) v.push_back(params_.getValue(params_.specAt(i).id));
        return v;
    }

    ParamSet params_;
    unsigned depth_ = 0;
    std::vector<double> before_;
};

} // namespace kit::test
