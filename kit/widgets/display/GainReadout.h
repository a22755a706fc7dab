#pragma once
#include <array>
#include <cstddef>

namespace kit::ui {

// The gain display's numbers: the largest boost and the largest cut of the last second, in
// decibels, taken anew a few times a second so that they can be read. The second is kept as
// four quarters, each its largest boost and cut. Main thread only.
struct GainReadout {
    float boost = 0.0f; // shown, dB, 0 or more
    float cut = 0.0f;   // shown, dB, 0 or less
    std::array<float, 4> quarterBoost{}; // the last four quarters, newest last
    std::array<float, 4> quarterCut{};
    float runningBoost = 0.0f; // the quarter being filled
    float runningCut = 0.0f;
    std::size_t columns = 0; // history columns closed in it
};

// A quarter of a second of history columns (1/256 s each): four updates a second of the
// data's own time, however often the display draws.
inline constexpr std::size_t kReadoutQuarterColumns = 64;

// Takes in one entry of the gain feed, its smallest and largest gain.
void foldGainReadout(GainReadout& readout, float min, float max);
// One more history column has closed; when a quarter has, the readout shows the last four.
void closeGainReadoutColumn(GainReadout& readout);

// The readout as shown, "+6.2 dB  \u22123.1 dB" (a true minus sign); empty when both round to
// 0.0 dB, as in silence. size: at least 32 bytes.
void gainReadoutText(const GainReadout& readout, char* out, std::size_t size);

} // namespace kit::ui
