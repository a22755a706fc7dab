#include "kit/widgets/controls/Knob.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/plugin/ParameterPort.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;
constexpr float kStartAngle = 0.75f * kPi;
constexpr float kSweep = 1.5f * kPi;
constexpr float kStroke = 3.5f;
constexpr float kArcRadius = 24.0f - kStroke / 2.0f;
constexpr float kBodyRadius = 15.0f;
constexpr float kMinBoxWidth = 36.0f;
// Travel that sweeps the whole range, and the wheel's step per notch.
constexpr float kDragTravel = 220.0f;
constexpr float kFineDragTravel = 1400.0f;
constexpr double kWheelStep = 0.02;
constexpr double kFineWheelStep = 0.004;

float angleOf(double n) { return kStartAngle + static_cast<float>(n) * kSweep; }

bool isBipolar(const ParamSpec& d) {
    return d.kind == ParamKind::Pan || (d.min < 0.0 && std::fabs(d.max + d.min) < d.max * 1e-9);
}

} // namespace

Knob::Knob(ParameterPort& parameters, std::uint32_t id, Rect rect)
    : Control(parameters, id, rect), boxWidth_(std::min(kMinBoxWidth, rect.width)) {}

Point Knob::centre() const { return {rect().x + rect().width / 2.0f, rect().y + 24.0f}; }

Rect Knob::valueBox() const {
    return {std::round(centre().x - boxWidth_ / 2.0f), rect().y + 52.0f, std::round(boxWidth_), 20.0f};
}

bool Knob::editAreaContains(Point pos) const { return valueBox().contains(pos); }

std::string Knob::editText() const { return parameters().formatParameter(spec(), value()); }

void Knob::commitEdit(const char* text, std::size_t length) {
    parameters().setParameterFromText(spec().id, std::string_view(text, length));
}

void Knob::press(Point pos, bool) {
    lastDrag_ = pos;
    gestureOpen_ = true;
    parameters().beginGesture(spec().id);
}

void Knob::drag(Point pos, bool fine) {
    const float delta = (lastDrag_.y - pos.y) / (fine ? kFineDragTravel : kDragTravel);
    lastDrag_ = pos;
    const double n = toNormalised(spec(), value()) + delta;
    parameters().setParameter(spec().id, fromNormalised(spec(), n));
}

void Knob::release() {
    if (!gestureOpen_) return;
    gestureOpen_ = false;
    parameters().endGesture(spec().id);
}

void Knob::doubleClick() {
    parameters().beginGesture(spec().id);
    parameters().setParameter(spec().id, spec().defaultValue);
    parameters().endGesture(spec().id);
}

void Knob::wheel(float delta, bool fine) {
    parameters().beginGesture(spec().id);
    const double n = toNormalised(spec(), value()) + delta * (fine ? kFineWheelStep : kWheelStep);
    parameters().setParameter(spec().id, fromNormalised(spec(), n));
    parameters().endGesture(spec().id);
}

float Knob::measureBox(NVGcontext* vg, const std::string& shown) const {
    const TextStyle& s = kValueStyle;
    float widest = textWidth(vg, shown, s.font, s.size, s.letterSpacing);
    // The widest text the parameter can show, so the box keeps its width as the value moves.
    for (double v : {spec().min, spec().max, spec().defaultValue})
        widest = std::max(widest, textWidth(vg, parameters().formatParameter(spec(), v), s.font, s.size, s.letterSpacing));
    return std::min(std::max(widest + 16.0f, kMinBoxWidth), rect().width);
}

void Knob::drawArc(NVGcontext* vg) {
    const Point c = centre();
    const ParamSpec shown = parameters().displaySpec(spec());
    const double v = toNormalised(spec(), value());
    const double w = isBipolar(shown) ? toNormalised(shown, 0.0) : 0.0;

    nvgLineCap(vg, NVG_BUTT);
    nvgBeginPath(vg);
    nvgArc(vg, c.x, c.y, kArcRadius, kStartAngle, kStartAngle + kSweep, NVG_CW);
    nvgStrokeColor(vg, colour(kRule));
    nvgStrokeWidth(vg, kStroke);
    nvgStroke(vg);

    const float a = angleOf(std::min(v, w));
    const float b = angleOf(std::max(v, w));
    if (b - a > 0.001f) {
        nvgBeginPath(vg);
        nvgArc(vg, c.x, c.y, kArcRadius, a, b, NVG_CW);
        nvgStrokeColor(vg, paletteColour(hovered() || pressed() ? &Palette::accentHover : &Palette::accent));
        nvgStrokeWidth(vg, kStroke);
        nvgStroke(vg);
    }

    nvgBeginPath(vg);
    nvgCircle(vg, c.x, c.y, kBodyRadius);
    nvgFillColor(vg, colour(kKeyFace));
    nvgFill(vg);

    const float p = angleOf(v);
    nvgBeginPath(vg);
    nvgMoveTo(vg, c.x + std::cos(p) * 0.3f * kBodyRadius, c.y + std::sin(p) * 0.3f * kBodyRadius);
    nvgLineTo(vg, c.x + std::cos(p) * (kBodyRadius - 2.0f), c.y + std::sin(p) * (kBodyRadius - 2.0f));
    nvgLineCap(vg, NVG_ROUND);
    nvgStrokeColor(vg, colour(kTextBright));
    nvgStrokeWidth(vg, 2.0f);
    nvgStroke(vg);
}

void Knob::draw(NVGcontext* vg) {
    drawArc(vg);
    const std::string shown = parameters().formatParameter(spec(), value());
    boxWidth_ = measureBox(vg, shown);
    const Rect box = valueBox();
    roundedRectPath(vg, box, 3.0f);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);
    const float cx = centre().x;
    if (editBuffer()) {
        drawEditField(vg, box);
    } else {
        const TextStyle& s = kValueStyle;
        drawText(vg, cx, box.y + 10.0f, shown, s.font, s.size,
                 paletteColour(pressed() ? &Palette::accentHover : &Palette::accentText), kAlignCentre + kAlignMiddle,
                 s.letterSpacing);
    }
    drawCaption(vg, cx, box.y + 24.0f, spec().name, colour(kTextDim), kAlignCentre + kAlignTop);
}

void Knob::drawEditField(NVGcontext* vg, Rect box) {
    roundedRectPath(vg, {box.x + 0.5f, box.y + 0.5f, box.width - 1.0f, box.height - 1.0f}, 3.0f);
    nvgStrokeColor(vg, paletteColour(&Palette::accent));
    nvgStrokeWidth(vg, 1.0f);
    nvgStroke(vg);
    nvgSave(vg);
    nvgIntersectScissor(vg, box.x, box.y, box.width, box.height);
    const std::string& text = *editBuffer();
    const TextStyle& s = kValueStyle;
    const float tw = textWidth(vg, text, s.font, s.size, s.letterSpacing);
    const float tx = std::round(box.x + box.width / 2.0f - tw / 2.0f);
    const float ty = std::round(box.y + box.height / 2.0f - 7.0f);
    // Right after the edit opens the whole text is selected: the first key replaces it.
    if (editSelected() && !text.empty()) {
        nvgBeginPath(vg);
        nvgRect(vg, tx - 1.0f, ty, tw + 2.0f, 14.0f);
        nvgFillColor(vg, paletteColour(&Palette::accentDim));
        nvgFill(vg);
    }
    drawText(vg, tx, box.y + box.height / 2.0f, text, s.font, s.size, colour(kTextBright), kAlignLeft + kAlignMiddle,
             s.letterSpacing);
    nvgBeginPath(vg);
    nvgRect(vg, tx + tw + 1.0f, ty, 1.0f, 14.0f);
    nvgFillColor(vg, paletteColour(&Palette::accent));
    nvgFill(vg);
    nvgRestore(vg);
}

} // namespace kit::ui
