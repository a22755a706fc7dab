#pragma once
#include <array>
#include <vector>

#include "kit/plugin/TraceRing.h"
#include "kit/widgets/display/Trace.h"
#include "kit/widgets/display/TraceHistory.h"

namespace kit::ui {

// The envelope of the sound over the last four seconds, newest on the right: the range
// between the lowest and the highest sample value, drawn as a filled band. Threads as for
// every trace (Trace).
class WaveformTrace final : public Trace {
public:
    struct Band {
        float low = 0.0f;
        float high = 0.0f;
    };

    explicit WaveformTrace(const TraceRing& ring) : ring_(ring) {}

    void advance(double dt) override;
    // Live while the history holds sound, the newest entry is not silent, or the host's
    // transport runs (so the display moves with the song even in silence).
    bool isLive() const override;
    double movedSeconds() const override { return reader_.moved; }
    void noteArrived() override { kit::ui::noteArrived(ring_, reader_); }
    void lightLive(TraceLight& light, Rect r, float glow) override;
    void drawPersistent(NVGcontext*, Rect, float) override {}
    bool drawsPersistent() const override { return false; }

    const std::array<Band, kTraceColumns>& history() const { return history_; }
    bool empty() const { return empty_; }
    // The bands the pixel columns of a trace w units wide show, left to right.
    void pixelColumns(float w, std::vector<Band>& out) const;

private:
    const TraceRing& ring_;
    std::array<Band, kTraceColumns> history_{};
    Band running_;
    TraceReader reader_;
    bool empty_ = true;
    // Kept between frames so drawing allocates nothing.
    std::vector<Band> columns_;
    std::vector<float> highY_, lowY_; // the band's edges in each pixel column
};

} // namespace kit::ui
