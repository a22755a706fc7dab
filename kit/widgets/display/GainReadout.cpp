#include "kit/widgets/display/GainReadout.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace kit::ui {

void foldGainReadout(GainReadout& readout, float min, float max) {
    readout.runningBoost = std::max(readout.runningBoost, max);
    readout.runningCut = std::min(readout.runningCut, min);
}

void closeGainReadoutColumn(GainReadout& readout) {
    if (++readout.columns < kReadoutQuarterColumns) return;
    readout.columns = 0;
    std::rotate(readout.quarterBoost.begin(), readout.quarterBoost.begin() + 1, readout.quarterBoost.end());
    std::rotate(readout.quarterCut.begin(), readout.quarterCut.begin() + 1, readout.quarterCut.end());
    readout.quarterBoost.back() = readout.runningBoost;
    readout.quarterCut.back() = readout.runningCut;
    readout.runningBoost = readout.runningCut = 0.0f;
    readout.boost = *std::max_element(readout.quarterBoost.begin(), readout.quarterBoost.end());
    readout.cut = *std::min_element(readout.quarterCut.begin(), readout.quarterCut.end());
}

void gainReadoutText(const GainReadout& readout, char* out, std::size_t size) {
    if (size == 0) return;
    // Tenths, rounded as the text shows them.
    const long boost = std::lround(static_cast<double>(readout.boost) * 10.0);
    const long cut = std::lround(static_cast<double>(-readout.cut) * 10.0);
    if (boost <= 0 && cut <= 0) {
        out[0] = '\0';
        return;
    }
    std::snprintf(out, size, "+%ld.%ld dB  \xE2\x88\x92%ld.%ld dB", boost / 10, boost % 10, cut / 10, cut % 10);
}

} // namespace kit::ui
