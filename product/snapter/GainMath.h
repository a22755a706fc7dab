#pragma once
#include <cstdint>

namespace ozr {

// The logarithms and exponentials of the gain law, a chunk at a time, so that they run
// several frames per instruction (SSE2 on x86-64, AVX2 with FMA where the processor has
// them). Both work in double precision and round to single once at the end. The gains
// equal the per-frame linearGain but for a rare last-place rounding; the decibels are the
// correctly rounded ones, where the library's single-precision log10 behind quotientDb
// is off by a unit in the last place for about one quotient in a hundred.
//
// Threads: any; they keep no state.

// dB[n] = 20 x log10(quotient[n]) for positive finite quotients (subnormal ones too).
void quotientsDb(const float* quotient, float* db, std::uint32_t count);

// gain[n] = 10^(dB[n] / 20) for |dB| up to 80.
void linearGains(const float* db, float* gain, std::uint32_t count);

// The kernels the two functions choose from, named so that the tests reach each of them.
namespace gain_math {
#if defined(__x86_64__) || defined(_M_X64)
void quotientsDbSse2(const float* quotient, float* db, std::uint32_t count);
void linearGainsSse2(const float* db, float* gain, std::uint32_t count);
#if defined(__GNUC__)
bool hasAvx2();
void quotientsDbAvx2(const float* quotient, float* db, std::uint32_t count);
void linearGainsAvx2(const float* db, float* gain, std::uint32_t count);
#endif
#endif
} // namespace gain_math

} // namespace ozr
