#pragma once
#include <cstddef>
#include <cstdint>

#include "product/snapter/OutputStage.h"

namespace ozr {

// Where the working streams of one chunk of the shaper lie: in one block the plug-in owns,
// each on its own cache lines, placed anew against the host's buffers for every chunk. Only
// speed depends on it, never a value. A load is first matched to the stores in flight by the
// low 12 bits of its address: while a store stream runs just ahead of a load stream modulo
// 4096, every load waits on a store to another page. On the stack the streams' page offsets
// moved with each launch's stack randomisation, so an unlucky instance ran slow for its whole
// life.
//
// Threads: the audio thread.

inline constexpr std::size_t kCacheLine = 64;
inline constexpr std::size_t kPageSpan = 4096; // the span of the address bits loads are first matched by

// The streams of a chunk, kOutputChunk values each.
enum ChunkStream : std::uint32_t {
    kWork,         // envelope quotients, then their dB
    kKeptGain,     // the smoothed gain in dB
    kGain,         // the linear gain
    kDelayedLeft,  // the input as heard through the lookahead
    kDelayedRight,
    kFadingLeft,   // the same through the delay faded from
    kFadingRight,
    kChunkStreams
};

// The streams lie a cache line more than their length apart, so that no two of them share a
// page offset (in floats).
inline constexpr std::size_t kStreamStride = kOutputChunk + kCacheLine / sizeof(float);
// The places the streams can take together, a cache line apart across a page.
inline constexpr std::uint32_t kStreamPlaces = kPageSpan / kCacheLine;

struct ChunkBlock {
    alignas(kCacheLine) float storage[(kStreamPlaces - 1) * (kCacheLine / sizeof(float)) + kChunkStreams * kStreamStride];
    std::uint32_t place = 0; // the one last taken, kept while it stays clear of the host's buffers
};

// The chunk's streams for the host buffers of the chunk (input and output, left and right):
// none of the streams a stage stores to runs just ahead of one it loads from that stage,
// modulo 4096, and back.
struct ChunkStreams {
    float* stream[kChunkStreams];
};

ChunkStreams placeChunkStreams(ChunkBlock& block, const float* inL, const float* inR, const float* outL,
                               const float* outR);

} // namespace ozr
