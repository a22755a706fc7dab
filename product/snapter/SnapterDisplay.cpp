/*
 * Builds a two-layer stage that reads the plug-in's waveform and gain rings, then lays its
 * controls over the same rectangle.
 */
#include "product/snapter/SnapterDisplay.h"

#include <memory>

#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/StageControls.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "kit/ui/WidgetRoot.h"

namespace ozr {
namespace {

constexpr float kGainRangeDb = 24.0f;

} // namespace

void addSnapterDisplay(Snapter& snapter, kit::ui::WidgetRoot& root, kit::ui::Rect contentRect) {
    // Stage and controls get the same pointer into the plug-in's editor settings, not copies, so
    // it must stay valid while they use it.
    kit::StageSettings* settings = &snapter.editorPorts().settings.editorSettings().stage;
    auto* stage = root.make<kit::ui::Stage>(root, contentRect, settings);
    stage->addTrace(std::make_unique<kit::ui::WaveformTrace>(snapter.waveformRing()));
    stage->addTrace(std::make_unique<kit::ui::GainTrace>(snapter.gainRing(), kGainRangeDb));
    auto* controls = root.make<kit::ui::StageControls>(contentRect, settings);
    controls->backdrop = true;
}

} // namespace ozr
