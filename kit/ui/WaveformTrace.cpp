#include "kit/ui/WaveformTrace.h"

#include <algorithm>

#include "kit/ui/Colours.h"
#include "kit/ui/ColumnLine.h"

namespace kit::ui {

void WaveformTrace::advance(double) {
    readColumns(
        ring_, reader_,
        [this](const TraceEntry& e) {
            running_.low = std::min(running_.low, e.min);
            running_.high = std::max(running_.high, e.max);
        },
        [this] {
            std::copy(history_.begin() + 1, history_.end(), history_.begin());
            history_.back() = running_;
            // Restarting at 0 makes every column include the zero line.
            running_ = {};
        });
    empty_ = std::all_of(history_.begin(), history_.end(), [](const Band& b) { return b.low == 0.0f && b.high == 0.0f; });
}

bool WaveformTrace::isLive() const {
    const TraceEntry& e = reader_.newest;
    return !empty_ || e.min != 0.0f || e.max != 0.0f || e.beat != -1.0;
}

void WaveformTrace::pixelColumns(float w, std::vector<Band>& out) const {
    const std::size_t n = pixelColumnCount(w);
    out.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const ColumnSpan span = historySpan(j, n);
        Band b = history_[span.first];
        for (std::size_t k = span.first + 1; k < span.end; ++k) {
            b.low = std::min(b.low, history_[k].low);
            b.high = std::max(b.high, history_[k].high);
        }
        out[j] = b;
    }
}

void WaveformTrace::drawLive(NVGcontext* vg, Rect r, float glow) {
    if (empty_) return;
    pixelColumns(r.width, columns_);
    const float cy = r.y + r.height * 0.5f;
    auto height = [&](float v) { return cy - std::clamp(v, -1.0f, 1.0f) * r.height * 0.5f; };
    const std::size_t n = columns_.size();
    highY_.resize(n);
    lowY_.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        highY_[j] = height(columns_[j].high);
        lowY_[j] = height(columns_[j].low);
    }
    // The path leaves out points that lie on the line between their neighbours.
    keptColumns(highY_.data(), n, kColumnLineTolerance, keptHigh_);
    keptColumns(lowY_.data(), n, kColumnLineTolerance, keptLow_);
    auto x = [&](std::size_t j) { return r.x + static_cast<float>(j); };
    const NVGcolor accent = paletteColour(&Palette::accent);

    nvgBeginPath(vg);
    nvgMoveTo(vg, x(0), highY_[0]);
    for (std::size_t i = 1; i < keptHigh_.size(); ++i) nvgLineTo(vg, x(keptHigh_[i]), highY_[keptHigh_[i]]);
    for (std::size_t i = keptLow_.size(); i-- > 0;) nvgLineTo(vg, x(keptLow_[i]), lowY_[keptLow_[i]]);
    nvgClosePath(vg);
    nvgFillColor(vg, withAlpha(accent, 0.28f));
    nvgFill(vg);
    nvgStrokeColor(vg, withAlpha(accent, (0.4f + 0.6f * glow) * 0.8f));
    nvgStrokeWidth(vg, 1.0f);
    nvgStroke(vg);
}

} // namespace kit::ui
