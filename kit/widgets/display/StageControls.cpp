#include "kit/widgets/display/StageControls.h"

#include <cmath>
#include <numbers>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {
namespace {

constexpr float kButton = 22.0f;
constexpr float kPitch = 24.0f;
constexpr float kWidth = 70.0f;
constexpr float kInset = 6.0f;
constexpr float kRadius = 4.0f;

// The backdrop of buttons in r: it reaches the display's top and right edges.
Rect backdropRect(Rect r) { return {r.x - 2.0f, r.y - kInset, kWidth + 8.0f, kButton + 8.0f}; }

NVGcolor offColour() { return withAlpha(colour(kTextDim), 0.55f); }

const char* const kGlowLabels[] = {"Glow Off", "Glow Soft", "Glow Bright"};
const char* const kTrailsLabels[] = {"Trails Off", "Trails Short", "Trails Long"};

} // namespace

int nearestStep(float v, const float (&levels)[3]) {
    const float level = nearestLevel(v, levels);
    return level == levels[2] ? 2 : level == levels[1] ? 1 : 0;
}

StageControls::StageControls(Rect stage, StageSettings* settings)
    : Widget({stage.x + stage.width - kInset - kWidth, stage.y + kInset, kWidth, kButton}), settings_(settings) {}

HelpText StageControls::help() const {
    return {"Glow, Trails, Freeze",
            "How the display looks; none of it changes the sound. Glow: how far lit lines glow - Off, Soft, Bright. "
            "Trails: how long what moved stays visible - Off, Short, Long. Each press goes one step on. Freeze holds "
            "the picture, the sound goes on.",
            true};
}

Rect StageControls::buttonRect(int button) const {
    return {rect().x + kPitch * static_cast<float>(button), rect().y, kButton, kButton};
}

int StageControls::buttonAt(Point pos) const {
    for (int i = 0; i < 3; ++i)
        if (buttonRect(i).contains(pos)) return i;
    return -1;
}

void StageControls::press(Point pos, bool) {
    switch (buttonAt(pos)) {
    case kGlow: settings_->glow = kGlowLevels[(nearestStep(settings_->glow, kGlowLevels) + 1) % 3]; break;
    case kTrails: settings_->trails = kTrailsLevels[(nearestStep(settings_->trails, kTrailsLevels) + 1) % 3]; break;
    case kFreeze: settings_->frozen = !settings_->frozen; break;
    default: break;
    }
}

std::string StageControls::tooltip() const {
    if (!hovered()) return {};
    switch (buttonAt(hoverPoint_)) {
    case kGlow: return kGlowLabels[nearestStep(settings_->glow, kGlowLevels)];
    case kTrails: return kTrailsLabels[nearestStep(settings_->trails, kTrailsLevels)];
    case kFreeze: return settings_->frozen ? "Frozen" : "Freeze";
    default: return {};
    }
}

Rect StageControls::drawnArea() const { return backdrop ? bounds(rect(), backdropRect(rect())) : rect(); }

void StageControls::draw(NVGcontext* vg) {
    const float x = rect().x;
    const float y = rect().y;
    const int gi = nearestStep(settings_->glow, kGlowLevels);
    const int ti = nearestStep(settings_->trails, kTrailsLevels);
    const int hoveredButton = hovered() ? buttonAt(hoverPoint_) : -1;
    if (backdrop) {
        roundedRectPath(vg, backdropRect(rect()), kRadius);
        nvgFillColor(vg, colour(kWell));
        nvgFill(vg);
    }
    for (int i = 0; i < 3; ++i) {
        roundedRectPath(vg, buttonRect(i), kRadius);
        nvgFillColor(vg, colour(i == hoveredButton ? kKeyHover : kWell));
        nvgFill(vg);
    }
    const NVGcolor accent = paletteColour(&Palette::accent);

    // Glow: a ring whose halo grows with the level, with 4 rays for Soft and 8 for Bright.
    float cx = x + 11.0f;
    const float cy = y + 11.0f;
    const NVGcolor glowColour = gi > 0 ? accent : offColour();
    nvgBeginPath(vg);
    nvgCircle(vg, cx, cy, 3.5f);
    glowStroke(vg, glowColour, 1.5f, settings_->glow);
    nvgBeginPath(vg);
    const int rays = gi * 4;
    for (int k = 0; k < rays; ++k) {
        const float t = 2.0f * std::numbers::pi_v<float> * static_cast<float>(k) / static_cast<float>(rays);
        nvgMoveTo(vg, cx + 6.0f * std::cos(t), cy + 6.0f * std::sin(t));
        nvgLineTo(vg, cx + 8.0f * std::cos(t), cy + 8.0f * std::sin(t));
    }
    nvgStrokeColor(vg, glowColour);
    nvgStrokeWidth(vg, 1.25f);
    nvgStroke(vg);

    // Trails: one dot, and a fading dot behind it per step.
    cx += kPitch;
    for (int j = 0; j <= ti; ++j) {
        const float jf = static_cast<float>(j);
        nvgBeginPath(vg);
        nvgCircle(vg, cx + 5.0f - 5.0f * jf, cy, 2.5f - 0.5f * jf);
        nvgFillColor(vg, ti > 0 ? withAlpha(accent, 1.0f - 0.3f * jf) : offColour());
        nvgFill(vg);
    }

    // Freeze: a pause sign.
    cx += kPitch;
    nvgBeginPath(vg);
    nvgRect(vg, cx - 4.0f, cy - 5.0f, 3.0f, 10.0f);
    nvgRect(vg, cx + 1.0f, cy - 5.0f, 3.0f, 10.0f);
    nvgFillColor(vg, settings_->frozen ? accent : offColour());
    nvgFill(vg);

    const std::string label = tooltip();
    if (label.empty()) return;
    const float bw = captionWidth(vg, label) + 16.0f;
    const Rect box{x - kInset - bw, y, bw, kButton};
    roundedRectPath(vg, box, kRadius);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);
    drawCaption(vg, box.x + box.width - 8.0f, y + 11.0f, label, colour(kTextBright), kAlignRight + kAlignMiddle);
}

} // namespace kit::ui
