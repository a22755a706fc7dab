#pragma once
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <limits>
#include <span>

#include "kit/plugin/ProcessBlock.h"

namespace kit {

// One summarised stretch of a display feed: the smallest and largest value of its frames
// and the song position in beats of its first frame (-1 while the transport is stopped).
struct TraceEntry {
    float min = 0.0f;
    float max = 0.0f;
    double beat = -1.0;
};

// A display feed: per-millisecond entries written by the audio thread, read without a lock
// by the editor.
//
// Threads: the feed functions run on the audio thread, the one writer; prepareTrace on the
// main thread while processing is stopped; any number of readers may call readTrace on
// other threads.
// The entries are written and read through atomic references, so a read that races a write
// is well defined and the re-check of `written` tells whether it is usable.
struct TraceRing {
    static constexpr std::uint64_t kCapacity = 8192;
    // Entries a reader may take at once: one fewer than the capacity, because the slot after
    // the newest is the one the writer fills next.
    static constexpr std::uint64_t kWindow = kCapacity - 1;

    std::array<TraceEntry, kCapacity> entries{};
    std::atomic<std::uint64_t> written{0};
    double sampleRate = 48000.0;
    std::uint32_t framesPerEntry = 48;
    std::uint32_t partialCount = 0;
    float partialMin = 0.0f;
    float partialMax = 0.0f;
    // The writer's: the newest entry and how many entries in a row held it. Once the run is
    // longer than the ring, every slot holds it and the same entry again needs no store, so
    // a feed of lasting silence costs no memory traffic; a new ring holds only defaults.
    TraceEntry newest{};
    std::uint64_t newestRun = kCapacity;
};

// Takes a new sample rate: one entry per millisecond (at least one frame), the partial
// entry dropped. `written` and the entries stay, so a display continues across activations.
void prepareTrace(TraceRing& ring, double sampleRate);

// Feeds one chunk of per-frame values. `offset` is the chunk's first frame within the
// block; `sampleRate` the plug-in's, used to place the chunk in song time.
void feedTrace(TraceRing& ring, std::span<const float> values, const ProcessBlock& block, std::uint32_t offset,
               double sampleRate);
// The same for `count` frames that all hold `value`, without visiting them one by one.
void feedConstant(TraceRing& ring, float value, std::uint32_t count, const ProcessBlock& block, std::uint32_t offset,
                  double sampleRate);
// The same for a stereo signal, fed as the mono average of the two channels.
void feedTrace(TraceRing& ring, std::span<const float> left, std::span<const float> right, const ProcessBlock& block,
               std::uint32_t offset, double sampleRate);

namespace detail {
// Loads one field of an entry that the writer may be storing at the same moment. The ring
// itself is never a constant object; only the reader's view of it is.
template <class T>
T loadField(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
} // namespace detail

// Hands every entry written since the reader's previous call to fold(index, entry), oldest
// first: at most the newest kWindow ones, and none that the writer has lapped while it was
// being read. `position` is the reader's own; it starts at 0. A reader that noted how many
// entries had been written at some earlier moment (`upTo`) reads none written since.
// Returns the entries folded.
template <class Fold>
std::uint64_t readTrace(const TraceRing& ring, std::uint64_t& position, Fold&& fold,
                        std::uint64_t upTo = std::numeric_limits<std::uint64_t>::max()) {
    const std::uint64_t n = std::max(position, std::min(ring.written.load(std::memory_order_acquire), upTo));
    const std::uint64_t oldest = n > TraceRing::kWindow ? n - TraceRing::kWindow : 0;
    std::uint64_t folded = 0;
    for (std::uint64_t i = std::max(position, oldest); i < n; ++i) {
        const TraceEntry& slot = ring.entries[i % TraceRing::kCapacity];
        const TraceEntry e{detail::loadField(slot.min), detail::loadField(slot.max), detail::loadField(slot.beat)};
        // Pairs with the writer's release fence before it starts on a slot: if any field
        // above came from a newer write, the load below sees `written` past this index.
        std::atomic_thread_fence(std::memory_order_acquire);
        const std::uint64_t now = ring.written.load(std::memory_order_relaxed);
        if (now > TraceRing::kWindow && i < now - TraceRing::kWindow) continue;
        fold(i, e);
        ++folded;
    }
    position = n;
    return folded;
}

} // namespace kit
