#pragma once
// Writes display-feed entries straight into a ring, as the audio thread would, so trace
// tests can say exactly what each history column receives.
#include <memory>

#include "kit/plugin/TraceRing.h"

namespace kit::test {

// A ring whose entries last exactly one history column (1/256 s) each.
inline std::unique_ptr<TraceRing> columnRing() {
    auto ring = std::make_unique<TraceRing>();
    ring->sampleRate = 256.0;
    ring->framesPerEntry = 1;
    return ring;
}

inline void writeEntry(TraceRing& ring, TraceEntry e, int times = 1) {
    for (int i = 0; i < times; ++i) {
        const std::uint64_t n = ring.written.load(std::memory_order_relaxed);
        ring.entries[n % TraceRing::kCapacity] = e;
        ring.written.store(n + 1, std::memory_order_release);
    }
}

} // namespace kit::test
