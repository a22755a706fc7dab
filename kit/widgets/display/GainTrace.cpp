#include "kit/widgets/display/GainTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {

namespace {

// The line's own strength in the light, brighter than the accent at full strength (the light
// saturates towards white there), so that it stands apart from the sound's band beneath it.
constexpr float kLineLevel = 1.6f;
constexpr float kLineWidth = 1.5f;
// Where the line rests at 0 dB it is a hairline, as dim as the grid it lies on.
constexpr StrokePass kRestingLine{1.5f, 0.45f};
// How far either side of 0 dB the line counts as resting: past the soft edge of the line there,
// so that no bright fringe runs along it.
constexpr float kRestingReach = 1.5f;
// How dark the deepest cut shades the display.
constexpr float kDeepestShade = 0.8f;
// The readout's plate in the display's top left corner: its top and height.
constexpr float kReadoutTop = 6.0f;
constexpr float kReadoutHeight = 22.0f;

// The number plates of the grid and the readout: dark enough that no line shows through.
NVGcolor plateColour() { return withAlpha(colour(kWell), 0.85f); }

void drawPlate(NVGcontext* vg, Rect r) {
    roundedRectPath(vg, r, 2.0f);
    nvgFillColor(vg, plateColour());
    nvgFill(vg);
}

// The height of the grid line of g dB in r, on a pixel row's middle at zoom 1.
float gridHeight(Rect r, float range, float g) {
    return std::round(r.y + r.height * 0.5f - std::clamp(g, -range, range) / range * r.height * 0.5f) + 0.5f;
}

// The line's passes, widest first: past Soft a wide halo that grows from nothing (so that
// Soft and Bright are told apart at a glance), a narrow one, then the line itself. A wide
// halo costs the light a longer search per pixel, so it is left out where it would not show.
std::size_t lineGlow(float glow, StrokePass out[3]) {
    std::size_t n = 0;
    const float wide = std::max(0.0f, 2.0f * glow - 1.0f);
    if (wide > 0.0f) out[n++] = {(12.0f * glow + 1.0f) * kLineWidth, 0.12f * wide * wide};
    if (glow > 0.0f) out[n++] = {(4.0f * glow + 1.0f) * kLineWidth, 0.3f * glow};
    out[n++] = {kLineWidth, kLineLevel};
    return n;
}

} // namespace

void GainTrace::advance(double) {
    readColumns(
        ring_, reader_,
        [this](const TraceEntry& e) {
            const float x = std::fabs(e.max) > std::fabs(e.min) ? e.max : e.min;
            if (std::fabs(x) > std::fabs(running_)) running_ = x;
            foldGainReadout(readout_, e.min, e.max);
        },
        [this] {
            std::copy(history_.begin() + 1, history_.end(), history_.begin());
            history_.back() = running_;
            running_ = 0.0f;
            closeGainReadoutColumn(readout_);
        });
    empty_ = std::all_of(history_.begin(), history_.end(), [](float g) { return g == 0.0f; });
}

bool GainTrace::isLive() const {
    return !empty_ || reader_.newest.min != 0.0f || reader_.newest.max != 0.0f || newEntriesShow(ring_, reader_);
}

void GainTrace::pixelColumns(float w, std::vector<float>& out) const {
    foldPixelColumns(history_, w, out, [](float g, float next) { return std::fabs(next) > std::fabs(g) ? next : g; });
}

int GainTrace::shadeLevel(float gainDb) {
    return static_cast<int>(std::lround((1.0 - std::pow(10.0, std::min(0.0f, gainDb) / 20.0)) * 8.0));
}

float GainTrace::shadeKeep(int level) { return 1.0f - static_cast<float>(level) * 0.125f * kDeepestShade; }

void GainTrace::shadeRuns(const std::vector<float>& columns, std::vector<ShadeRun>& out) {
    out.clear();
    std::size_t first = 0;
    while (first < columns.size()) {
        const int level = shadeLevel(columns[first]);
        std::size_t end = first + 1;
        while (end < columns.size() && shadeLevel(columns[end]) == level) ++end;
        if (level >= 1) out.push_back({first, end - first, level});
        first = end;
    }
}

// The grid every 12 dB inside the range; its numbers lie over the light.
void GainTrace::drawBeneathLight(NVGcontext* vg, Rect r) {
    for (float g = -std::floor(range_ / 12.0f) * 12.0f; g < range_; g += 12.0f) {
        if (g <= -range_) continue;
        const float yg = gridHeight(r, range_, g);
        nvgBeginPath(vg);
        nvgMoveTo(vg, r.x, yg);
        nvgLineTo(vg, r.x + r.width, yg);
        nvgStrokeColor(vg, withAlpha(colour(kRule), 0.45f));
        nvgStrokeWidth(vg, 1.0f);
        nvgStroke(vg);
    }
}

void GainTrace::lightLive(TraceLight& light, Rect r, float glow) {
    auto height = [&](float g) { return r.y + r.height * 0.5f - std::clamp(g, -range_, range_) / range_ * r.height * 0.5f; };

    // The grid lies beneath the light, where a cut darkens it.
    for (float g = -std::floor(range_ / 12.0f) * 12.0f; g < range_; g += 12.0f) {
        if (g <= -range_) continue;
        const float yg = gridHeight(r, range_, g);
        noteBeneath(light, yg - 0.5f, yg + 0.5f);
    }

    pixelColumns(r.width, columns_);
    if (!empty_) {
        // Cuts darken what lies below instead of adding light: the display under them, and
        // the light the traces before this one have drawn.
        shadeRuns(columns_, runs_);
        dims_.clear();
        for (const ShadeRun& run : runs_)
            dims_.push_back({r.x + static_cast<float>(run.first), static_cast<float>(run.count), shadeKeep(run.level)});
        dimColumns(light, dims_);
    }

    // Boosts and cuts glow alike, away from the 0 dB line; where the line rests there it is dim.
    lineY_.resize(columns_.size());
    for (std::size_t j = 0; j < columns_.size(); ++j) lineY_[j] = height(columns_[j]);
    const float* line[] = {lineY_.data()};
    const float zero = height(0.0f);
    StrokePass passes[3];
    const std::span<const StrokePass> lit(passes, lineGlow(glow, passes));
    addStroke(light, line, lineY_.size(), lit, r.y, zero - kRestingReach);
    const StrokePass resting[] = {kRestingLine};
    addStroke(light, line, lineY_.size(), resting, zero - kRestingReach, zero + kRestingReach);
    addStroke(light, line, lineY_.size(), lit, zero + kRestingReach, r.y + r.height);
}

void GainTrace::drawOverLight(NVGcontext* vg, Rect r) {
    const TextStyle& scale = kScaleStyle;
    for (float g = -std::floor(range_ / 12.0f) * 12.0f; g < range_; g += 12.0f) {
        if (g <= -range_) continue;
        const float yg = gridHeight(r, range_, g);
        char label[16];
        std::snprintf(label, sizeof label, g > 0.0f ? "+%.0f" : "%.0f", static_cast<double>(g));
        const float w = textWidth(vg, label, scale.font, scale.size, scale.letterSpacing);
        drawPlate(vg, {r.x + 2.0f, yg - 14.0f, w + 4.0f, 11.0f});
        drawText(vg, r.x + 4.0f, yg - 4.0f, label, scale.font, scale.size, colour(kTextFaint), kAlignLeft + kAlignBottom,
                 scale.letterSpacing);
    }
    char text[32];
    gainReadoutText(readout_, text, sizeof text);
    if (text[0] == '\0') return;
    const TextStyle& value = kValueStyle;
    const float w = textWidth(vg, text, value.font, value.size, value.letterSpacing);
    drawPlate(vg, {r.x + 4.0f, r.y + kReadoutTop, w + 12.0f, kReadoutHeight});
    drawText(vg, r.x + 10.0f, r.y + 17.0f, text, value.font, value.size, paletteColour(&Palette::accentText),
             kAlignLeft + kAlignMiddle, value.letterSpacing);
}

// The readout, whose text and width change with the sound: its rows, all across.
Rect GainTrace::changingOverLight(Rect r) const { return {r.x, r.y + kReadoutTop, r.width, kReadoutHeight}; }

} // namespace kit::ui
