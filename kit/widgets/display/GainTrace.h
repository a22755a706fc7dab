#pragma once
#include <array>
#include <vector>

#include "kit/plugin/TraceRing.h"
#include "kit/widgets/display/GainReadout.h"
#include "kit/widgets/display/Trace.h"
#include "kit/widgets/display/TraceHistory.h"

namespace kit::ui {

// The gain the effect applies over the last four seconds, in decibels: a line over a grid,
// brighter than the sound's band and glowing where it boosts or cuts, dim where it rests at
// 0 dB, with the display darkened under cuts; the grid's numbers and a readout of the last
// second's largest boost and cut lie over the lines. Threads as for every trace (Trace).
class GainTrace final : public Trace {
public:
    // A stretch of neighbouring pixel columns darkened by the same amount, level 1 to 8.
    struct ShadeRun {
        std::size_t first;
        std::size_t count;
        int level;
    };

    // rangeDb: the gain shown at the top edge (and its negative at the bottom).
    GainTrace(const TraceRing& ring, float rangeDb) : ring_(ring), range_(rangeDb) {}

    void advance(double dt) override;
    // Live while the history holds a gain other than 0 dB or the newest entry is not 0 dB.
    bool isLive() const override;
    double movedSeconds() const override { return reader_.moved; }
    void noteArrived() override { kit::ui::noteArrived(ring_, reader_); }
    void lightLive(TraceLight& light, Rect r, float glow) override;
    void drawBeneathLight(NVGcontext* vg, Rect r) override;
    void drawOverLight(NVGcontext* vg, Rect r) override;
    Rect changingOverLight(Rect r) const override;
    void drawPersistent(NVGcontext*, Rect, float) override {}
    bool drawsPersistent() const override { return false; }

    float range() const { return range_; }
    const std::array<float, kTraceColumns>& history() const { return history_; }
    bool empty() const { return empty_; }
    // The gains the pixel columns of a trace w units wide show: per column the history value
    // of the largest magnitude.
    void pixelColumns(float w, std::vector<float>& out) const;
    // How dark a cut of gainDb shades the display: 0 (none) to 8.
    static int shadeLevel(float gainDb);
    static void shadeRuns(const std::vector<float>& columns, std::vector<ShadeRun>& out);
    // How much of the display's brightness a shade level keeps: a cut of 6 dB (level 4) keeps
    // 60 %, the deepest cuts 20 %.
    static float shadeKeep(int level);
    const GainReadout& readout() const { return readout_; }

private:
    const TraceRing& ring_;
    float range_;
    std::array<float, kTraceColumns> history_{};
    float running_ = 0.0f;
    TraceReader reader_;
    bool empty_ = true;
    GainReadout readout_;
    // Kept between frames so drawing allocates nothing.
    std::vector<float> columns_;
    std::vector<ShadeRun> runs_;
    std::vector<ColumnDim> dims_;
    std::vector<float> lineY_; // the line's height in each pixel column
};

} // namespace kit::ui
