#pragma once
// A product whose editor is the live display alone, 360 x 200 at (20, 20) with its controls,
// fed by rings the test writes as the audio thread would, one entry per history column. The
// gain trace, 24 dB of range, can be left out.
#include <memory>

#include "kit/editor/GuiExtension.h"
#include "kit/plugin/Plugin.h"
#include "kit/ui/WidgetRoot.h"
#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/StageControls.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/kit/support/TestBrand.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {

namespace display {

inline const ParamSpec kParams[] = {
    {.id = 0, .key = "a", .name = "A", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
};
inline const clap_plugin_descriptor kDescriptor{
    kClapVersion, "test.display", "Display Test", "Quorvik", "", "", "", "0.1", "", nullptr};
inline const glyph::MarkCommand kMark[] = {{0, 0.1f, 0.5f, 0, 0, 0, 0}, {1, 0.9f, 0.5f, 0, 0, 0, 0}};
inline const Brand kBrand = testBrand(kLavender, {kMark, 2});
inline const ProductDefinition kProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kBrand, .editor = editorWindowSupport()};

} // namespace display

// 361 pixel columns of about 2.84 history columns; with the gain's 24 dB of range the gain g
// lies at y = 120 - g * 100 / 24 (0 dB and silence at 120, +12 dB at 70, -6 at 145).
inline constexpr ui::Rect kDisplay{20, 20, 360, 200};

// The x of the pixel column that shows history column k.
inline int pixelOf(int k) { return static_cast<int>(kDisplay.x) + (k * 361 + 512) / 1024; }

class DisplayPlugin final : public Plugin {
public:
    explicit DisplayPlugin(bool withGain = true) : Plugin(nullptr, display::kProduct), withGain_(withGain) {}
    void prepare(double) override {}
    void processBlock(ProcessBlock&) override {}
    Size defaultEditorSize() const override { return {400.0f, 240.0f}; }
    void buildEditor(ui::WidgetRoot& root) override {
        StageSettings* settings = &stageSettings();
        stage = root.make<ui::Stage>(root, kDisplay, settings);
        stage->addTrace(std::make_unique<ui::WaveformTrace>(*waveform));
        if (withGain_) stage->addTrace(std::make_unique<ui::GainTrace>(*gain, 24.0f));
        controls = root.make<ui::StageControls>(kDisplay, settings);
        controls->backdrop = true;
    }
    StageSettings& stageSettings() { return editorPorts().settings.editorSettings().stage; }

    std::unique_ptr<TraceRing> waveform = columnRing();
    std::unique_ptr<TraceRing> gain = columnRing();
    ui::Stage* stage = nullptr;
    ui::StageControls* controls = nullptr;

private:
    bool withGain_;
};

} // namespace kit::test
