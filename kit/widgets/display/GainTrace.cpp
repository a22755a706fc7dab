#include "kit/widgets/display/GainTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {

void GainTrace::advance(double) {
    readColumns(
        ring_, reader_,
        [this](const TraceEntry& e) {
            const float x = std::fabs(e.max) > std::fabs(e.min) ? e.max : e.min;
            if (std::fabs(x) > std::fabs(running_)) running_ = x;
        },
        [this] {
            std::copy(history_.begin() + 1, history_.end(), history_.begin());
            history_.back() = running_;
            running_ = 0.0f;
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

void GainTrace::drawLive(NVGcontext* vg, TraceLight& light, Rect r, float glow) {
    auto height = [&](float g) { return r.y + r.height * 0.5f - std::clamp(g, -range_, range_) / range_ * r.height * 0.5f; };

    // The grid every 12 dB inside the range, each line with its number.
    for (float g = -std::floor(range_ / 12.0f) * 12.0f; g < range_; g += 12.0f) {
        if (g <= -range_) continue;
        const float yg = std::round(height(g)) + 0.5f;
        nvgBeginPath(vg);
        nvgMoveTo(vg, r.x, yg);
        nvgLineTo(vg, r.x + r.width, yg);
        nvgStrokeColor(vg, withAlpha(colour(kRule), 0.45f));
        nvgStrokeWidth(vg, 1.0f);
        nvgStroke(vg);
        char label[16];
        std::snprintf(label, sizeof label, g > 0.0f ? "+%.0f" : "%.0f", static_cast<double>(g));
        drawText(vg, r.x + 4.0f, yg - 4.0f, label, kScaleStyle.font, kScaleStyle.size, colour(kTextFaint),
                 kAlignLeft + kAlignBottom, kScaleStyle.letterSpacing);
    }

    pixelColumns(r.width, columns_);
    if (!empty_) {
        // Cuts darken what lies below instead of adding light: the display under them, and
        // the light the traces before this one have drawn.
        shadeRuns(columns_, runs_);
        for (const ShadeRun& run : runs_)
            dimColumns(light, r.x + static_cast<float>(run.first), static_cast<float>(run.count),
                       1.0f - static_cast<float>(run.level) * 0.125f * 0.55f);
    }

    // Boosts glow at full strength above the 0 dB line; the line itself and cuts are dim.
    lineY_.resize(columns_.size());
    for (std::size_t j = 0; j < columns_.size(); ++j) lineY_[j] = height(columns_[j]);
    const float* line[] = {lineY_.data()};
    const float z = height(0.0f) - 0.75f;
    GlowPass glows[3];
    StrokePass passes[3];
    const int n = glowPasses(glow, glows);
    for (int i = 0; i < n; ++i) passes[i] = {glows[i].widthFactor * 1.5f, glows[i].alpha < 0.0f ? 1.0f : glows[i].alpha};
    addStroke(light, line, lineY_.size(), std::span(passes, static_cast<std::size_t>(n)), r.y, z);
    const StrokePass dim[] = {{1.5f, 0.45f}};
    addStroke(light, line, lineY_.size(), dim, z, r.y + r.height);
}

} // namespace kit::ui
