#pragma once
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

#include "kit/plugin/TraceRing.h"

// What both traces share: a display feed folded into a history of fixed-rate columns, so the
// picture scrolls at the same speed whatever the sample rate or block size.
namespace kit::ui {

// 1024 columns of 1/256 second: four seconds, column 0 the oldest.
inline constexpr std::size_t kTraceColumns = 1024;
inline constexpr double kTraceColumnSeconds = 1.0 / 256.0;

// A trace's reading position in its ring.
struct TraceReader {
    std::uint64_t readCount = 0; // entries consumed
    double accumulator = 0.0;    // seconds of entries not yet closed into a column
    TraceEntry newest;           // the last entry read, made safe to draw
    double moved = 0.0;          // seconds of entries the last read took in
    // The next read takes no entry written after this count (what had arrived when the read
    // was asked for, to run later on another thread); reads after it take all again.
    std::uint64_t upTo = std::numeric_limits<std::uint64_t>::max();
};

// Notes what has arrived by now: the reader's next read goes no further.
inline void noteArrived(const TraceRing& ring, TraceReader& reader) {
    reader.upTo = ring.written.load(std::memory_order_acquire);
}

// An entry as the display shows it: a value that is not finite (a bad sample passed through
// as it came) counts as silence, so the entry spans its other value and 0; a beat that is not
// finite counts as a stopped transport.
inline TraceEntry drawableEntry(const TraceEntry& e) {
    const float a = std::isfinite(e.min) ? e.min : 0.0f;
    const float b = std::isfinite(e.max) ? e.max : 0.0f;
    return {std::min(a, b), std::max(a, b), std::isfinite(e.beat) ? e.beat : -1.0};
}

// Reads the entries written since the last call: fold(entry) for each, then closeColumn()
// for every 1/256 second of entries completed. Time comes from the ring, not the frame.
template <class Fold, class Close>
void readColumns(const TraceRing& ring, TraceReader& reader, Fold&& fold, Close&& closeColumn) {
    // The rate changes only while processing is stopped; a broken one moves no column.
    const double entrySeconds = ring.sampleRate > 0.0 ? ring.framesPerEntry / ring.sampleRate : 0.0;
    reader.moved = 0.0;
    const std::uint64_t upTo = reader.upTo;
    reader.upTo = std::numeric_limits<std::uint64_t>::max();
    readTrace(ring, reader.readCount, [&](std::uint64_t, const TraceEntry& raw) {
        const TraceEntry e = drawableEntry(raw);
        fold(e);
        reader.newest = e;
        reader.accumulator += entrySeconds;
        reader.moved += entrySeconds;
        while (reader.accumulator >= kTraceColumnSeconds) {
            reader.accumulator -= kTraceColumnSeconds;
            closeColumn();
        }
    }, upTo);
}

// Whether entries written since the reader's last read hold anything to show, a sound or a
// running transport, judged without taking them. A display that has settled reads nothing
// until it draws again, so it needs this to wake when playback starts.
inline bool newEntriesShow(const TraceRing& ring, const TraceReader& reader) {
    std::uint64_t position = reader.readCount;
    bool shows = false;
    readTrace(ring, position, [&](std::uint64_t, const TraceEntry& raw) {
        const TraceEntry e = drawableEntry(raw);
        shows = shows || e.min != 0.0f || e.max != 0.0f || e.beat != -1.0;
    });
    return shows;
}

// Pixel columns of a trace drawn w units wide: one per unit and one for the right edge.
inline std::size_t pixelColumnCount(float w) { return w > 0.0f ? static_cast<std::size_t>(w) + 1 : 1; }

// The history columns [first, end) that pixel column j of n shows.
struct ColumnSpan {
    std::size_t first;
    std::size_t end;
};
inline ColumnSpan historySpan(std::size_t j, std::size_t n) {
    const std::size_t first = std::min(j * kTraceColumns / n, kTraceColumns - 1);
    const std::size_t end = std::min((j + 1) * kTraceColumns / n, kTraceColumns);
    return {first, std::max(end, first + 1)};
}

// The pixel columns of a trace w units wide, left to right: the history columns each shows,
// folded into one by merge(kept, next).
template <class T, class Merge>
void foldPixelColumns(const std::array<T, kTraceColumns>& history, float w, std::vector<T>& out, Merge&& merge) {
    const std::size_t n = pixelColumnCount(w);
    out.resize(n);
    for (std::size_t j = 0; j < n; ++j) {
        const ColumnSpan span = historySpan(j, n);
        T kept = history[span.first];
        for (std::size_t k = span.first + 1; k < span.end; ++k) kept = merge(kept, history[k]);
        out[j] = kept;
    }
}

} // namespace kit::ui
