#include "kit/plugin/TraceRing.h"

#include <cmath>
#include <cstring>

namespace kit {
namespace {

// Bit for bit, so that -0 and NaN entries are told apart as they are stored.
bool sameEntry(const TraceEntry& a, float min, float max, double beat) {
    return std::memcmp(&a.min, &min, sizeof min) == 0 && std::memcmp(&a.max, &max, sizeof max) == 0 &&
           std::memcmp(&a.beat, &beat, sizeof beat) == 0;
}

void storeEntry(TraceRing& ring, float min, float max, double beat) {
    const std::uint64_t w = ring.written.load(std::memory_order_relaxed);
    if (sameEntry(ring.newest, min, max, beat)) {
        if (++ring.newestRun > TraceRing::kCapacity) {
            ring.written.store(w + 1, std::memory_order_release);
            return;
        }
    } else {
        ring.newest = {min, max, beat};
        ring.newestRun = 1;
    }
    TraceEntry& slot = ring.entries[w % TraceRing::kCapacity];
    // Readers that see any of the stores below also see `written` at w, so they can tell
    // that the slot's older entry is gone.
    std::atomic_thread_fence(std::memory_order_release);
    std::atomic_ref<float>(slot.min).store(min, std::memory_order_relaxed);
    std::atomic_ref<float>(slot.max).store(max, std::memory_order_relaxed);
    std::atomic_ref<double>(slot.beat).store(beat, std::memory_order_relaxed);
    ring.written.store(w + 1, std::memory_order_release);
}

template <bool Constant, class Value>
void feed(TraceRing& ring, std::uint32_t count, const ProcessBlock& block, std::uint32_t offset, double sampleRate,
          Value value) {
    double beatsPerFrame = 0.0;
    double chunkBeat = 0.0;
    if (block.playing) {
        beatsPerFrame = block.tempo / (ring.sampleRate * 60.0);
        chunkBeat = block.beatPosition + block.tempo * offset / (sampleRate * 60.0);
    }
    // Frame by frame this is: fold the value into the partial entry, and store the entry when
    // it holds framesPerEntry frames. It runs here in stretches up to the next entry's end.
    std::uint32_t i = 0;
    while (i < count) {
        if (ring.partialCount == 0) ring.partialMin = ring.partialMax = value(i);
        const std::uint32_t end = std::min(count, i + (ring.framesPerEntry - ring.partialCount));
        float lo = ring.partialMin;
        float hi = ring.partialMax;
        if constexpr (Constant) {
            lo = std::min(value(i), lo);
            hi = std::max(value(i), hi);
        } else {
            for (std::uint32_t k = ring.partialCount == 0 ? i + 1 : i; k < end; ++k) {
                const float v = value(k);
                lo = std::min(v, lo);
                hi = std::max(v, hi);
            }
        }
        ring.partialMin = lo;
        ring.partialMax = hi;
        ring.partialCount += end - i;
        i = end;
        if (ring.partialCount == ring.framesPerEntry) {
            // An entry begun in an earlier chunk gets its beat by counting back from this one.
            const double first = static_cast<double>(i) - static_cast<double>(ring.framesPerEntry);
            const double beat = block.playing ? chunkBeat + first * beatsPerFrame : -1.0;
            storeEntry(ring, lo, hi, beat);
            ring.partialCount = 0;
        }
    }
}

} // namespace

void prepareTrace(TraceRing& ring, double sampleRate) {
    ring.sampleRate = sampleRate;
    ring.framesPerEntry = static_cast<std::uint32_t>(std::max(1.0, std::round(sampleRate / 1000.0)));
    ring.partialCount = 0;
    ring.partialMin = 0.0f;
    ring.partialMax = 0.0f;
}

void feedTrace(TraceRing& ring, std::span<const float> values, const ProcessBlock& block, std::uint32_t offset,
               double sampleRate) {
    feed<false>(ring, static_cast<std::uint32_t>(values.size()), block, offset, sampleRate,
                [&](std::uint32_t i) { return values[i]; });
}

void feedConstant(TraceRing& ring, float value, std::uint32_t count, const ProcessBlock& block, std::uint32_t offset,
                  double sampleRate) {
    // Every slot holds the entry this feed would store, and a partial entry holds nothing
    // else: only the counts move.
    if (!block.playing && ring.newestRun >= TraceRing::kCapacity && sameEntry(ring.newest, value, value, -1.0) &&
        (ring.partialCount == 0 || sameEntry(ring.newest, ring.partialMin, ring.partialMax, -1.0))) {
        const std::uint64_t frames = std::uint64_t{ring.partialCount} + count;
        const std::uint64_t entries = frames / ring.framesPerEntry;
        ring.partialCount = static_cast<std::uint32_t>(frames % ring.framesPerEntry);
        if (count > 0) ring.partialMin = ring.partialMax = value;
        ring.written.store(ring.written.load(std::memory_order_relaxed) + entries, std::memory_order_release);
        return;
    }
    feed<true>(ring, count, block, offset, sampleRate, [value](std::uint32_t) { return value; });
}

void feedTrace(TraceRing& ring, std::span<const float> left, std::span<const float> right, const ProcessBlock& block,
               std::uint32_t offset, double sampleRate) {
    const std::size_t count = std::min(left.size(), right.size());
    feed<false>(ring, static_cast<std::uint32_t>(count), block, offset, sampleRate,
                [&](std::uint32_t i) { return (right[i] + left[i]) * 0.5f; });
}

} // namespace kit
