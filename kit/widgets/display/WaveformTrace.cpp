#include "kit/widgets/display/WaveformTrace.h"

#include <algorithm>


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
    return !empty_ || e.min != 0.0f || e.max != 0.0f || e.beat != -1.0 || newEntriesShow(ring_, reader_);
}

void WaveformTrace::pixelColumns(float w, std::vector<Band>& out) const {
    foldPixelColumns(history_, w, out,
                     [](Band b, Band next) { return Band{std::min(b.low, next.low), std::max(b.high, next.high)}; });
}

void WaveformTrace::lightLive(TraceLight& light, Rect r, float glow) {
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
    addBand(light, highY_.data(), lowY_.data(), n, 0.28f);
    // The outline is one path round the band: where both edges meet at silence, one line.
    const float* outline[] = {highY_.data(), lowY_.data()};
    const StrokePass stroke[] = {{1.0f, (0.4f + 0.6f * glow) * 0.8f}};
    addStroke(light, outline, n, stroke, r.y, r.y + r.height);
}

} // namespace kit::ui
