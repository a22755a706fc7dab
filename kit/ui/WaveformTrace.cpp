#include "kit/ui/WaveformTrace.h"

#include <algorithm>

#include "kit/ui/Colours.h"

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
    nvgBeginPath(vg);
    nvgMoveTo(vg, r.x, height(columns_[0].high));
    for (std::size_t j = 1; j < n; ++j) nvgLineTo(vg, r.x + static_cast<float>(j), height(columns_[j].high));
    for (std::size_t j = n; j-- > 0;) nvgLineTo(vg, r.x + static_cast<float>(j), height(columns_[j].low));
    nvgClosePath(vg);
    const NVGcolor accent = accentColour();
    nvgFillColor(vg, withAlpha(accent, 0.28f));
    nvgFill(vg);
    nvgStrokeColor(vg, withAlpha(accent, (0.4f + 0.6f * glow) * 0.8f));
    nvgStrokeWidth(vg, 1.0f);
    nvgStroke(vg);
}

} // namespace kit::ui
