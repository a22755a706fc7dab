/*
 * Lays out the editor from the root's current size, as four numbered fields whose inner areas hold
 * the display, knobs and toggles. Extra height goes to the Sound field alone and extra width to
 * Sound and Shape; Output and Latency keep their size and stay at the right edge.
 */
#include "product/snapter/SnapterEditor.h"

#include "kit/widgets/chrome/Field.h"
#include "kit/widgets/controls/Knob.h"
#include "kit/widgets/controls/Toggle.h"
#include "kit/ui/WidgetRoot.h"
#include "product/snapter/SnapterDisplay.h"
#include "product/snapter/SnapterParams.h"

namespace ozr {
namespace {

using kit::ui::Field;
using kit::ui::Knob;
using kit::ui::Rect;
using kit::ui::Toggle;

constexpr float kToggleHeight = 32.0f;

struct ToggleOverKnob {
    Toggle* toggle;
    Knob* knob;
};

// A column with a toggle at its top and a knob resting on its bottom.
ToggleOverKnob addToggleOverKnob(kit::ParameterPort& parameters, kit::ui::WidgetRoot& root, Rect column,
                                 std::uint32_t toggleId, std::uint32_t knobId) {
    auto* toggle = root.make<Toggle>(parameters, toggleId, Rect{column.x, column.y, column.width, kToggleHeight});
    // Measured up from the column's bottom, so a column shorter than toggle and knob together
    // would make them overlap.
    auto* knob = root.make<Knob>(parameters, knobId,
                                 Rect{column.x, column.y + column.height - Knob::kHeight, column.width, Knob::kHeight});
    return {toggle, knob};
}

} // namespace

void buildSnapterEditor(Snapter& snapter, kit::ui::WidgetRoot& root) {
    kit::ParameterPort& parameters = snapter.editorPorts().parameters;
    const float W = root.size().x;
    const float H = root.size().y;

    // The 280 is 64 above, 16 between the rows, 184 for the lower row and 16 below: at height 600,
    // Sound spans 64 to 384 and the row starts at 400.
    const Rect sound{16.0f, 64.0f, W - 32.0f, H - 280.0f};
    root.make<Field>(sound, "Sound", 1);
    addSnapterDisplay(snapter, root, Field::innerArea(sound));

    // The 472 leaves room for Output, Latency and the margins: at width 880, Shape spans 16 to
    // 424, Output 440 to 680 and Latency 696 to 864.
    const Rect shape{16.0f, H - 200.0f, W - 472.0f, 184.0f};
    root.make<Field>(shape, "Shape", 2);
    const Rect c2 = Field::innerArea(shape);
    // Three knobs have two gaps of 8 between them, hence the 16.
    const float kw = (c2.width - 16.0f) / 3.0f;
    const std::uint32_t shapeKnobs[] = {kAttack, kSustain, kSpeed};
    for (int k = 0; k < 3; ++k)
        root.make<Knob>(parameters, shapeKnobs[k],
                        Rect{c2.x + static_cast<float>(k) * (kw + 8.0f), c2.y + c2.height - Knob::kHeight, kw,
                             Knob::kHeight});

    const Rect output{W - 440.0f, H - 200.0f, 240.0f, 184.0f};
    root.make<Field>(output, "Output", 3);
    const Rect c3 = Field::innerArea(output);
    const float tw = (c3.width - 8.0f) / 2.0f;
    root.make<Toggle>(parameters, kClip, Rect{c3.x, c3.y, tw, kToggleHeight});
    addToggleOverKnob(parameters, root, Rect{c3.x + tw + 8.0f, c3.y, tw, c3.height}, kDelta, kMix);

    const Rect latency{W - 184.0f, H - 200.0f, 168.0f, 184.0f};
    root.make<Field>(latency, "Latency", 4);
    const Rect c4 = Field::innerArea(latency);
    root.make<Toggle>(parameters, kLookahead, Rect{c4.x, c4.y, c4.width, kToggleHeight});
}

} // namespace ozr
