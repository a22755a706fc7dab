#include "kit/ui/ColumnLine.h"

#include <algorithm>
#include <limits>

namespace kit::ui {

// One pass: from the last kept point a, the slopes that pass within the tolerance of every
// point since a narrow to [lo, hi]; the first point that no such slope reaches ends the
// segment at the point before it, which is kept and becomes the new start.
void keptColumns(const float* y, std::size_t n, float tolerance, std::vector<std::size_t>& out) {
    out.clear();
    if (n == 0) return;
    out.push_back(0);
    constexpr float kOpen = std::numeric_limits<float>::infinity();
    std::size_t a = 0;
    float lo = -kOpen;
    float hi = kOpen;
    for (std::size_t b = 1; b < n; ++b) {
        float d = static_cast<float>(b - a);
        const float slope = (y[b] - y[a]) / d;
        if (slope < lo || slope > hi) {
            a = b - 1;
            out.push_back(a);
            lo = -kOpen;
            hi = kOpen;
            d = 1.0f;
        }
        lo = std::max(lo, (y[b] - tolerance - y[a]) / d);
        hi = std::min(hi, (y[b] + tolerance - y[a]) / d);
    }
    if (out.back() != n - 1) out.push_back(n - 1);
}

} // namespace kit::ui
