#include "kit/state/EditorSettings.h"

#include <algorithm>
#include <cmath>

namespace kit {

double limitZoom(double z, double previous) {
    if (std::isnan(z)) return previous;
    return std::clamp(z, kMinZoom, kMaxZoom);
}

float nearestLevel(double v, std::span<const float> levels) {
    if (std::isnan(v) || levels.empty()) return levels.empty() ? 0.0f : levels.front();
    // Limiting first keeps values beyond float range (and infinities) from being equally far
    // from every level; inside the levels' span it changes no answer.
    const float f = static_cast<float>(std::clamp(v, double(levels.front()), double(levels.back())));
    float best = levels.front();
    float bestDistance = std::fabs(f - best);
    for (const float level : levels.subspan(1)) {
        const float d = std::fabs(f - level);
        if (d < bestDistance) {
            best = level;
            bestDistance = d;
        }
    }
    return best;
}

} // namespace kit
