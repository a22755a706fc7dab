#include "kit/widgets/display/TraceLight.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kit/ui/WorkerPool.h"

namespace kit::ui {
namespace {

// Where no line passes: far enough that its square still fits a float.
constexpr float kFar = 1e15f;

// An index from 0 to limit for a pixel position; what is not a number counts as 0.
int pixelIndex(float p, int limit) { return static_cast<int>(std::fmin(std::fmax(p, 0.0f), static_cast<float>(limit))); }

// How much of [a, b] lies inside [lo, hi].
float overlap(float a, float b, float lo, float hi) { return std::max(0.0f, std::min(b, hi) - std::max(a, lo)); }

// The integral of clamp(t, 0, 1) from -infinity to t.
float rampIntegral(float t) {
    if (t <= 0.0f) return 0.0f;
    if (t < 1.0f) return 0.5f * t * t;
    return t - 0.5f;
}

// The share of the pixel row ending at c that lies below an edge which runs straight across
// the piece of a pixel column from one height to another, lo and hi the lower and higher of
// the two: the row's covered height averaged over the piece.
float shareBelow(float c, float lo, float hi) {
    if (c - hi >= 1.0f) return 1.0f;
    if (c <= lo) return 0.0f;
    // A level edge, where the integral's difference would lose its digits.
    if (hi - lo < 1e-3f) return std::clamp(c - 0.5f * (lo + hi), 0.0f, 1.0f);
    return (rampIntegral(c - lo) - rampIntegral(c - hi)) / (hi - lo);
}

// Calls piece(a, b, j) for the parts of the logical x range that pixel column i covers,
// split where the line's segments meet: [a, b] lies on the segment from j to j + 1.
template <class Piece>
void forEachPiece(const TraceLight& light, int i, std::size_t n, Piece&& piece) {
    const float last = static_cast<float>(n - 1);
    float a = std::max(0.0f, static_cast<float>(i) / light.zoom);
    const float b = std::min(last, static_cast<float>(i + 1) / light.zoom);
    while (a < b) {
        const float j = std::floor(a);
        const float end = std::min(b, j + 1.0f);
        piece(a, end, static_cast<std::size_t>(j));
        a = end;
    }
}

float valueAt(const float* y, std::size_t j, float x) { return y[j] + (y[j + 1] - y[j]) * (x - static_cast<float>(j)); }

} // namespace

void resetLight(TraceLight& light, int width, int height, float zoom) {
    width = std::max(0, width);
    height = std::max(0, height);
    const std::size_t size = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    if (width == light.width && light.level.size() == size) {
        // A frame that lit nothing leaves firstLit past endLit: nothing to clear. Many rows are
        // cleared in parts at once.
        const int rows = light.endLit - light.firstLit;
        if (rows > 0)
            runParts(light.workers, rows, partsFor(light.workers, rows, kFewestSharedRows), [&](PartRange mine, unsigned) {
                std::fill(light.level.begin() + static_cast<std::ptrdiff_t>(light.firstLit + mine.first) * width,
                          light.level.begin() + static_cast<std::ptrdiff_t>(light.firstLit + mine.end) * width, 0.0f);
            });
    } else {
        light.level.assign(size, 0.0f);
    }
    light.width = width;
    light.height = height;
    light.zoom = zoom > 0.0f ? zoom : 1.0f;
    light.keep.assign(static_cast<std::size_t>(width), 1.0f);
    light.firstLit = height;
    light.endLit = 0;
    light.firstBeneath = height;
    light.endBeneath = 0;
}

void noteBeneath(TraceLight& light, float top, float bottom) {
    const int first = pixelIndex(std::floor(top * light.zoom) - 1.0f, light.height);
    const int end = pixelIndex(std::ceil(bottom * light.zoom) + 1.0f, light.height);
    if (first >= end) return;
    light.firstBeneath = std::min(light.firstBeneath, first);
    light.endBeneath = std::max(light.endBeneath, end);
}

namespace {

// Rows [first, end) have been lit, as one part of the columns sees it.
void noteLit(TraceLight::RowRun& lit, int first, int end) {
    if (first >= end) return;
    lit.first = std::min(lit.first, first);
    lit.end = std::max(lit.end, end);
}

// Columns this few are not worth waking the workers for.
constexpr int kFewestSharedColumns = 64;

// Calls job(columns, part) for the parts of the light's columns, at once if it has workers,
// then takes in the rows each part lit.
template <class Job>
void forEachColumnPart(TraceLight& light, Job&& job) {
    const unsigned parts = partsFor(light.workers, light.width, kFewestSharedColumns);
    if (light.rowRuns.size() < parts) light.rowRuns.resize(parts);
    if (light.nearest.size() < parts) light.nearest.resize(parts);
    for (std::vector<float>& rows : light.nearest)
        if (rows.size() < static_cast<std::size_t>(light.height)) rows.resize(static_cast<std::size_t>(light.height));
    light.partLit.assign(parts, {light.height, 0});
    runParts(light.workers, light.width, parts, job);
    for (const TraceLight::RowRun& lit : light.partLit) {
        if (lit.first >= lit.end) continue;
        light.firstLit = std::min(light.firstLit, lit.first);
        light.endLit = std::max(light.endLit, lit.end);
    }
}

} // namespace

void addBand(TraceLight& light, const float* top, const float* bottom, std::size_t n, float alpha) {
    if (n < 2) return;
    const float z = light.zoom;
    forEachColumnPart(light, [&](PartRange columns, unsigned part) {
        for (int i = columns.first; i < columns.end; ++i) {
            forEachPiece(light, i, n, [&](float a, float b, std::size_t j) {
                const float share = (b - a) * z;
                const float t0 = valueAt(top, j, a) * z, t1 = valueAt(top, j, b) * z;
                const float b0 = valueAt(bottom, j, a) * z, b1 = valueAt(bottom, j, b) * z;
                const float topLo = std::min(t0, t1), topHi = std::max(t0, t1);
                const float bottomLo = std::min(b0, b1), bottomHi = std::max(b0, b1);
                const int first = pixelIndex(std::floor(topLo), light.height);
                const int end = pixelIndex(std::ceil(bottomHi), light.height);
                noteLit(light.partLit[part], first, end);
                for (int k = first; k < end; ++k) {
                    const float c = static_cast<float>(k + 1);
                    const float covered = shareBelow(c, topLo, topHi) - shareBelow(c, bottomLo, bottomHi);
                    if (covered > 0.0f) light.level[static_cast<std::size_t>(k) * light.width + i] += alpha * share * covered;
                }
            });
        }
    });
}

void addStroke(TraceLight& light, std::span<const float* const> lines, std::size_t n,
               std::span<const StrokePass> passes, float clipTop, float clipBottom) {
    const int W = light.width;
    if (n < 2 || passes.empty() || W == 0) return;
    const float z = light.zoom;

    // Each pass in pixels: how far from the path it reaches (its half width and half the
    // soft edge), and its strength.
    struct Reach {
        float distance;
        float alpha;
    };
    Reach reach[4];
    const std::size_t passCount = std::min<std::size_t>(passes.size(), std::size(reach));
    float farthest = 0.0f;
    for (std::size_t p = 0; p < passCount; ++p) {
        const float width = passes[p].width * z;
        const float thin = std::min(1.0f, width);
        reach[p] = {0.5f * std::max(width, 1.0f) + 0.5f, passes[p].alpha * thin * thin};
        farthest = std::max(farthest, reach[p].distance);
    }
    const int window = static_cast<int>(std::ceil(farthest));

    // The path in each pixel column: from the highest to the lowest point of each line there.
    // Each line's columns have `window` empty ones on either side, so that no search below
    // needs to check where the picture ends.
    const std::size_t L = lines.size();
    const std::size_t stride = static_cast<std::size_t>(W + 2 * window);
    light.spanTop.assign(L * stride, kFar);
    light.spanBottom.assign(L * stride, -kFar);
    // A few steps a column: quicker alone than waking the workers for it.
    for (std::size_t l = 0; l < L; ++l) {
        for (int i = 0; i < W; ++i) {
            float& top = light.spanTop[l * stride + static_cast<std::size_t>(i + window)];
            float& bottom = light.spanBottom[l * stride + static_cast<std::size_t>(i + window)];
            forEachPiece(light, i, n, [&](float a, float b, std::size_t j) {
                const float ya = valueAt(lines[l], j, a) * z, yb = valueAt(lines[l], j, b) * z;
                top = std::min({top, ya, yb});
                bottom = std::max({bottom, ya, yb});
            });
        }
    }

    const float clipFrom = clipTop * z, clipTo = clipBottom * z;
    const float reachSquared = farthest * farthest;
    // Column c of line l at [l * stride + c], for c from -window to W + window.
    const float* tops = light.spanTop.data() + window;
    const float* bottoms = light.spanBottom.data() + window;
    // The rows [first, end) of column i: the squared distance of each row's middle to the
    // nearest point of the path, searched over the columns within reach on either side, all
    // rows at once for each column so that the loop over them vectorises; then the light of
    // those within reach. A minimum is the same in any order: each pixel gets the same light
    // as one searched alone.
    auto lightRows = [&](int i, int first, int end, float* nearest) {
        const int n = end - first;
        for (int j = 0; j < n; ++j) nearest[j] = reachSquared;
        for (int dx = 0; dx <= window; ++dx) {
            const float dx2 = static_cast<float>(dx * dx);
            for (std::size_t l = 0; l < L; ++l) {
                const float topLeft = tops[l * stride + i - dx], bottomLeft = bottoms[l * stride + i - dx];
                const float topRight = tops[l * stride + i + dx], bottomRight = bottoms[l * stride + i + dx];
                float* __restrict out = nearest;
                const float top0 = static_cast<float>(first) + 0.5f;
                for (int j = 0; j < n; ++j) {
                    // Comparisons rather than std::max and std::min, so that the loop vectorises.
                    const float py = top0 + static_cast<float>(j);
                    const float aboveLeft = topLeft - py, belowLeft = py - bottomLeft;
                    const float aboveRight = topRight - py, belowRight = py - bottomRight;
                    float left = aboveLeft > belowLeft ? aboveLeft : belowLeft;
                    left = left > 0.0f ? left : 0.0f;
                    float right = aboveRight > belowRight ? aboveRight : belowRight;
                    right = right > 0.0f ? right : 0.0f;
                    const float l2 = left * left, r2 = right * right;
                    const float candidate = dx2 + (l2 < r2 ? l2 : r2);
                    const float was = out[j];
                    out[j] = candidate < was ? candidate : was;
                }
            }
        }
        for (int j = 0; j < n; ++j) {
            if (nearest[j] >= reachSquared) continue;
            const int k = first + j;
            const float inside =
                std::min(1.0f, overlap(static_cast<float>(k), static_cast<float>(k + 1), clipFrom, clipTo));
            if (inside <= 0.0f) continue;
            const float d = std::sqrt(nearest[j]);
            float lit = 0.0f;
            for (std::size_t p = 0; p < passCount; ++p)
                lit += reach[p].alpha * std::clamp(reach[p].distance - d, 0.0f, 1.0f);
            light.level[static_cast<std::size_t>(k) * W + i] += inside * lit;
        }
    };
    forEachColumnPart(light, [&](PartRange columns, unsigned part) {
        std::vector<TraceLight::RowRun>& runs = light.rowRuns[part];
        std::vector<float>& nearest = light.nearest[part];
        for (int i = columns.first; i < columns.end; ++i) {
            // The rows each line comes within reach of near this column, merged where they meet:
            // the rows between two lines far apart (a band's edges) are never visited.
            runs.clear();
            for (std::size_t l = 0; l < L; ++l) {
                float top = kFar, bottom = -kFar;
                for (int c = i - window; c <= i + window; ++c) {
                    top = std::min(top, tops[l * stride + c]);
                    bottom = std::max(bottom, bottoms[l * stride + c]);
                }
                if (top > bottom) continue;
                const int first = pixelIndex(std::floor(std::max(top - farthest, clipFrom)), light.height);
                const int end = pixelIndex(std::ceil(std::min(bottom + farthest, clipTo)), light.height);
                if (first < end) runs.push_back({first, end});
            }
            std::sort(runs.begin(), runs.end(), [](const TraceLight::RowRun& a, const TraceLight::RowRun& b) { return a.first < b.first; });
            int visited = 0; // the rows above were visited for an earlier run
            for (const TraceLight::RowRun& run : runs) {
                noteLit(light.partLit[part], run.first, run.end);
                const int first = std::max(run.first, visited);
                if (first < run.end) lightRows(i, first, run.end, nearest.data());
                visited = std::max(visited, run.end);
            }
        }
    });
}

void dimColumns(TraceLight& light, std::span<const ColumnDim> dims) {
    light.dimSpans.clear();
    for (const ColumnDim& d : dims) {
        const float a = d.x * light.zoom, b = (d.x + d.w) * light.zoom;
        const int first = pixelIndex(std::floor(a), light.width);
        const int end = pixelIndex(std::ceil(b), light.width);
        if (first >= end) continue;
        auto factor = [&](int i) {
            return 1.0f - overlap(static_cast<float>(i), static_cast<float>(i + 1), a, b) * (1.0f - d.keep);
        };
        light.dimSpans.push_back({first, end, d.keep, factor(first), factor(end - 1)});
    }
    using DimSpan = TraceLight::DimSpan;
    auto dim = [](float* row, const DimSpan& s) {
        row[s.first] *= s.firstKeep;
        for (int i = s.first + 1; i < s.end - 1; ++i) row[i] *= s.keep;
        if (s.end - 1 > s.first) row[s.end - 1] *= s.lastKeep;
    };
    for (const DimSpan& s : light.dimSpans) dim(light.keep.data(), s);
    // The lit rows in parts, each taking the dimmings in order, as one would alone.
    const int count = light.endLit - light.firstLit;
    runParts(light.workers, count, partsFor(light.workers, count, kFewestSharedRows), [&](PartRange rows, unsigned) {
        for (int k = light.firstLit + rows.first; k < light.firstLit + rows.end; ++k) {
            float* row = light.level.data() + static_cast<std::size_t>(k) * light.width;
            for (const DimSpan& s : light.dimSpans) dim(row, s);
        }
    });
}

void dimColumns(TraceLight& light, float x, float w, float keep) {
    const ColumnDim d{x, w, keep};
    dimColumns(light, std::span<const ColumnDim>(&d, 1));
}

void lightPicture(const TraceLight& light, const std::vector<unsigned char>* shade, const float tint[3], int first,
                  int end, std::vector<unsigned char>& out) {
    const std::size_t W = static_cast<std::size_t>(light.width);
    out.resize(light.level.size() * 4);
    first = std::clamp(first, 0, light.height);
    end = std::clamp(end, first, light.height);
    // Each light byte's colour, as the tinted one-channel image gave it, as the pixel's four
    // bytes in memory order with alpha 0: one lookup and one store a pixel.
    std::uint32_t colour[256];
    for (int b = 0; b < 256; ++b) {
        unsigned char rgba[4] = {0, 0, 0, 0};
        for (int c = 0; c < 3; ++c)
            rgba[c] = static_cast<unsigned char>(
                std::lround(std::min(1.0f, static_cast<float>(b) / 255.0f * tint[c]) * 255.0f));
        std::memcpy(&colour[b], rgba, 4);
    }
    // The alpha byte's place in a pixel read as one number, whatever the byte order.
    const std::uint32_t alphaShift = [] {
        const unsigned char probe[4] = {0, 0, 0, 1};
        std::uint32_t v = 0;
        std::memcpy(&v, probe, 4);
        return v == 1u ? 0u : 24u;
    }();
    constexpr float kScale = 255.0f / kLightHeadroom;
    auto rows = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            const float* level = light.level.data() + static_cast<std::size_t>(k) * W;
            unsigned char* px = out.data() + static_cast<std::size_t>(k) * W * 4;
            for (std::size_t i = 0; i < W; ++i, px += 4) {
                // Comparisons rather than std::clamp: no call to take a branch on.
                float v = level[i] * kScale + 0.5f;
                v = v < 255.0f ? v : 255.0f;
                v = v > 0.0f ? v : 0.0f;
                const std::uint32_t alpha = shade ? (*shade)[i] : 0u;
                const std::uint32_t pixel = colour[static_cast<unsigned char>(v)] | alpha << alphaShift;
                std::memcpy(px, &pixel, 4);
            }
        }
    };
    const int count = end - first;
    runParts(light.workers, count, partsFor(light.workers, count, kFewestSharedRows),
             [&](PartRange mine, unsigned) { rows(first + mine.first, first + mine.end); });
}

bool shadeBytes(const TraceLight& light, std::vector<unsigned char>& out) {
    out.resize(light.keep.size());
    bool any = false;
    for (std::size_t i = 0; i < out.size(); ++i) {
        out[i] = static_cast<unsigned char>(std::clamp((1.0f - light.keep[i]) * 255.0f + 0.5f, 0.0f, 255.0f));
        any = any || out[i] != 0;
    }
    return any;
}

} // namespace kit::ui
