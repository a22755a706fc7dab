#include "kit/widgets/display/TraceTrail.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <utility>

#include "kit/ui/WorkerPool.h"

namespace kit::ui {

float trailKeep(double seconds, float trails) {
    if (!(trails > 0.0f)) return 0.0f;
    return static_cast<float>(std::exp(-std::max(0.0, seconds) / (2.0 * static_cast<double>(trails))));
}

namespace {

// row[x] becomes the largest of row[x] to row[x + reach], in passes that each double what is
// covered, between the row and a scratch row so that each pass vectorises; what lies past the
// row's end counts as dark.
void smearLeft(float* row, float* scratch, int width, int reach) {
    float* from = row;
    float* to = scratch;
    for (int covered = 1; covered <= reach;) {
        const int step = std::min(covered, reach + 1 - covered);
        const float* __restrict a = from;
        float* __restrict b = to;
        int x = 0;
        for (; x + step < width; ++x) b[x] = a[x] > a[x + step] ? a[x] : a[x + step];
        for (; x < width; ++x) b[x] = a[x];
        std::swap(from, to);
        covered += step;
    }
    if (from != row) std::copy(from, from + width, row);
}

} // namespace

void fadeTrail(TraceTrail& trail, float keep, float scrolled) {
    // A dark trail has nothing to follow the picture with.
    trail.pendingShift = trailShows(trail) ? trail.pendingShift + std::max(0.0f, scrolled) : 0.0f;
    const int reach = std::min(static_cast<int>(trail.pendingShift), trail.width);
    trail.pendingShift = reach < trail.width ? trail.pendingShift - static_cast<float>(reach) : 0.0f;
    // Each part of the rows fades on its own, with a scratch row of its own, and says which of
    // its rows still hold light.
    const int rows = trail.endLit - trail.firstLit;
    const unsigned parts = partsFor(trail.workers, rows, kFewestSharedRows);
    const std::size_t width = static_cast<std::size_t>(trail.width);
    if (trail.scratch.size() < width * parts) trail.scratch.resize(width * parts);
    struct Lit {
        int first;
        int end;
    };
    Lit partLit[WorkerPool::kMostParts];
    auto fade = [&](PartRange mine, unsigned part) {
        float* scratch = trail.scratch.data() + width * part;
        Lit lit{trail.endLit, trail.firstLit};
        for (int k = trail.firstLit + mine.first; k < trail.firstLit + mine.end; ++k) {
            float* row = trail.level.data() + static_cast<std::size_t>(k) * width;
            if (reach > 0) smearLeft(row, scratch, trail.width, reach);
            float brightest = 0.0f;
            for (int i = 0; i < trail.width; ++i) {
                float v = row[i] * keep;
                v = v < kTrailDark ? 0.0f : v;
                row[i] = v;
                brightest = brightest > v ? brightest : v;
            }
            if (brightest > 0.0f) {
                lit.first = std::min(lit.first, k);
                lit.end = k + 1;
            }
        }
        partLit[part] = lit;
    };
    runParts(trail.workers, rows, parts, fade);
    int first = trail.endLit;
    int end = trail.firstLit;
    for (unsigned p = 0; p < parts; ++p) {
        if (partLit[p].first >= partLit[p].end) continue;
        first = std::min(first, partLit[p].first);
        end = std::max(end, partLit[p].end);
    }
    trail.firstLit = first < end ? first : 0;
    trail.endLit = first < end ? end : 0;
}

void mergeTrail(TraceTrail& trail, TraceLight& light, float strength) {
    const std::size_t size = static_cast<std::size_t>(light.width) * static_cast<std::size_t>(light.height);
    if (trail.width != light.width || trail.height != light.height || trail.level.size() != size) {
        trail.width = light.width;
        trail.height = light.height;
        trail.level.assign(size, 0.0f);
        trail.scratch.assign(static_cast<std::size_t>(light.width), 0.0f);
        trail.firstLit = trail.endLit = 0;
    }
    const bool lightLit = light.firstLit < light.endLit;
    const bool takes = strength > 0.0f && lightLit;
    if (!trailShows(trail) && !takes) return;
    // The rows the trail holds, and those it takes in.
    int first = trailShows(trail) ? trail.firstLit : light.firstLit;
    int end = trailShows(trail) ? trail.endLit : light.endLit;
    if (takes) {
        first = std::min(first, light.firstLit);
        end = std::max(end, light.endLit);
    }
    const std::size_t from = static_cast<std::size_t>(first) * static_cast<std::size_t>(light.width);
    auto merge = [&](std::size_t begin, std::size_t stop) {
        float* __restrict t = trail.level.data();
        float* __restrict l = light.level.data();
        // Comparisons rather than std::max, so that the loop vectorises.
        for (std::size_t i = begin; i < stop; ++i) {
            const float ghost = l[i] * strength;
            const float kept = t[i] > ghost ? t[i] : ghost;
            t[i] = kept;
            l[i] = l[i] > kept ? l[i] : kept;
        }
    };
    // Each pixel on its own: the rows are shared out as they come.
    const int rows = std::max(0, end - first);
    const std::size_t W = static_cast<std::size_t>(light.width);
    runParts(trail.workers, rows, partsFor(trail.workers, rows, kFewestSharedRows), [&](PartRange mine, unsigned) {
        merge(from + static_cast<std::size_t>(mine.first) * W, from + static_cast<std::size_t>(mine.end) * W);
    });
    trail.firstLit = first;
    trail.endLit = end;
    light.firstLit = lightLit ? std::min(light.firstLit, first) : first;
    light.endLit = lightLit ? std::max(light.endLit, end) : end;
}

} // namespace kit::ui
