#pragma once
#include <cstdint>

namespace ozr {

// The logarithms and exponentials of the gain law, a chunk at a time. The exponentials run
// several frames per instruction (SSE2 on x86-64, AVX2 with FMA where the processor has
// them), in double precision rounded to single once, and equal the per-frame linearGain.
// The logarithms stay the library's single-precision log10, frame by frame: a correctly
// rounded one differs from it in the last place for about one quotient in a hundred, and
// where such a unit decides whether the gain smoothing lands on its target, the sound moves
// by far more than a millionth for some 50 frames.
//
// Threads: any; they keep no state.

// dB[n] = quotientDb(quotient[n]).
void quotientsDb(const float* quotient, float* db, std::uint32_t count);

// gain[n] = 10^(dB[n] / 20) for |dB| up to 80.
void linearGains(const float* db, float* gain, std::uint32_t count);

// The kernels the two functions choose from, named so that the tests reach each of them.
namespace gain_math {
#if defined(__x86_64__) || defined(_M_X64)
void linearGainsSse2(const float* db, float* gain, std::uint32_t count);
#if defined(__GNUC__)
bool hasAvx2();
void linearGainsAvx2(const float* db, float* gain, std::uint32_t count);
#endif
#endif
} // namespace gain_math

} // namespace ozr
