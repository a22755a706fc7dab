#pragma once
#include <cstdint>

#include "product/snapter/Smoother.h"

namespace ozr {

// The end of the signal path for a chunk: the gain, the soft clipper and the dry/wet mix,
// applied several frames per instruction with the per-frame arithmetic of softClip and
// mixOutput (ShaperState.h), so the results are the same to the bit.
//
// Threads: the audio thread.

inline constexpr std::uint32_t kOutputChunk = 256;

// The clip amount, wet share and dry share of every frame of a chunk, as the three
// smoothers step once per frame. While all three are settled the values hold for the
// whole chunk and only their first entries are filled.
struct OutputShares {
    float clip[kOutputChunk];
    float mix[kOutputChunk];
    float dry[kOutputChunk];
    bool varying = false; // the entries differ from frame to frame
    bool clips = false;   // some frame has a clip amount above 0
    bool mixes = false;   // some frame is not both fully wet and fully dry
};

// Steps the smoothers through `count` frames (at most kOutputChunk) into `shares`.
void stepOutputShares(Smoother& clip, Smoother& mix, Smoother& dry, std::uint32_t count, OutputShares& shares);

// out[n] from the delayed dry sample x[n] and the linear gain[n]; `out` may be `x`.
void applyOutput(const float* x, const float* gain, float* out, std::uint32_t count, const OutputShares& shares);

} // namespace ozr
