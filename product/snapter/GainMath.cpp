#include "product/snapter/GainMath.h"

#include <cmath>

#include "product/snapter/ShaperState.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define OZR_GAIN_MATH_SSE2 1
#endif
#if OZR_GAIN_MATH_SSE2 && defined(__GNUC__)
#include <immintrin.h>
// Wider kernels for processors with AVX2 and FMA, chosen at run time; the build itself
// assumes no more than SSE2.
#define OZR_GAIN_MATH_AVX2 1
#define OZR_AVX2 __attribute__((target("avx2,fma")))
#endif

namespace ozr {

#if OZR_GAIN_MATH_SSE2
namespace {

// exp(r) by its Taylor series to r^11 / 11!: for |r| <= ln 2 / 2 within 7e-15 (and still
// within 3e-11 for |r| up to ln 2, should the host have changed the rounding mode that
// picks the power of two).
constexpr int kExpTerms = 12;
constexpr double kExpSeries[kExpTerms] = {1.0,
                                          1.0,
                                          1.0 / 2.0,
                                          1.0 / 6.0,
                                          1.0 / 24.0,
                                          1.0 / 120.0,
                                          1.0 / 720.0,
                                          1.0 / 5040.0,
                                          1.0 / 40320.0,
                                          1.0 / 362880.0,
                                          1.0 / 3628800.0,
                                          1.0 / 39916800.0};
constexpr double kLog2E = 1.442695040888963407359924681001892137;
// ln 2 in two parts; the first has zeros in its low bits, so n x kLn2High is exact.
constexpr double kLn2High = 6.93147180369123816490e-01;
constexpr double kLn2Low = 1.90821492927058770002e-10;
constexpr double kDbToLn = kLn10 / 20.0;

// c[0] + x (c[1] + x (c[2] + ...)), unrolled.
template <int Terms, int K = 0>
inline __m128d horner(__m128d x, const double (&c)[Terms]) {
    if constexpr (K == Terms - 1) {
        return _mm_set1_pd(c[K]);
    } else {
        return _mm_add_pd(_mm_mul_pd(horner<Terms, K + 1>(x, c), x), _mm_set1_pd(c[K]));
    }
}

// exp(x) for two doubles: x = n ln 2 + r, exp(x) = 2^n exp(r).
inline __m128d exp2(__m128d x) {
    const __m128i n = _mm_cvtpd_epi32(_mm_mul_pd(x, _mm_set1_pd(kLog2E)));
    const __m128d nd = _mm_cvtepi32_pd(n);
    const __m128d r = _mm_sub_pd(_mm_sub_pd(x, _mm_mul_pd(nd, _mm_set1_pd(kLn2High))), _mm_mul_pd(nd, _mm_set1_pd(kLn2Low)));
    const __m128d p = horner(r, kExpSeries);
    const __m128i biased = _mm_unpacklo_epi32(_mm_add_epi32(n, _mm_set1_epi32(1023)), _mm_setzero_si128());
    return _mm_mul_pd(p, _mm_castsi128_pd(_mm_slli_epi64(biased, 52)));
}

inline __m128 linearGains4(__m128 db) {
    const __m128d k = _mm_set1_pd(kDbToLn);
    const __m128d low = exp2(_mm_mul_pd(_mm_cvtps_pd(db), k));
    const __m128d high = exp2(_mm_mul_pd(_mm_cvtps_pd(_mm_movehl_ps(db, db)), k));
    return _mm_movelh_ps(_mm_cvtpd_ps(low), _mm_cvtpd_ps(high));
}

// Runs a four-lane kernel over a chunk; the last few values go through a padded copy.
template <class Kernel>
void overChunk(const float* in, float* out, std::uint32_t count, float padding, Kernel kernel) {
    std::uint32_t n = 0;
    for (; n + 4 <= count; n += 4) _mm_storeu_ps(out + n, kernel(_mm_loadu_ps(in + n)));
    if (n == count) return;
    float tail[4] = {padding, padding, padding, padding};
    for (std::uint32_t i = n; i < count; ++i) tail[i - n] = in[i];
    _mm_storeu_ps(tail, kernel(_mm_loadu_ps(tail)));
    for (std::uint32_t i = n; i < count; ++i) out[i] = tail[i - n];
}

#if OZR_GAIN_MATH_AVX2

// The same two kernels, four doubles (eight floats) at a time, with fused multiply-adds.
template <int Terms, int K = 0>
OZR_AVX2 inline __m256d horner4(__m256d x, const double (&c)[Terms]) {
    if constexpr (K == Terms - 1) {
        return _mm256_set1_pd(c[K]);
    } else {
        return _mm256_fmadd_pd(horner4<Terms, K + 1>(x, c), x, _mm256_set1_pd(c[K]));
    }
}

OZR_AVX2 inline __m256d exp4(__m256d x) {
    const __m128i n = _mm256_cvtpd_epi32(_mm256_mul_pd(x, _mm256_set1_pd(kLog2E)));
    const __m256d nd = _mm256_cvtepi32_pd(n);
    const __m256d r = _mm256_fnmadd_pd(nd, _mm256_set1_pd(kLn2Low), _mm256_fnmadd_pd(nd, _mm256_set1_pd(kLn2High), x));
    const __m256d p = horner4(r, kExpSeries);
    const __m256i biased = _mm256_cvtepi32_epi64(_mm_add_epi32(n, _mm_set1_epi32(1023)));
    return _mm256_mul_pd(p, _mm256_castsi256_pd(_mm256_slli_epi64(biased, 52)));
}

OZR_AVX2 inline __m256 linearGains8(__m256 db) {
    const __m256d k = _mm256_set1_pd(kDbToLn);
    const __m256d low = exp4(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_castps256_ps128(db)), k));
    const __m256d high = exp4(_mm256_mul_pd(_mm256_cvtps_pd(_mm256_extractf128_ps(db, 1)), k));
    return _mm256_set_m128(_mm256_cvtpd_ps(high), _mm256_cvtpd_ps(low));
}

#endif

} // namespace

namespace gain_math {

void linearGainsSse2(const float* db, float* gain, std::uint32_t count) {
    overChunk(db, gain, count, 0.0f, [](__m128 d) { return linearGains4(d); });
}

#if OZR_GAIN_MATH_AVX2

// Eight values at a time; the last few go through a padded copy.
OZR_AVX2 void linearGainsAvx2(const float* db, float* gain, std::uint32_t count) {
    std::uint32_t n = 0;
    for (; n + 8 <= count; n += 8) _mm256_storeu_ps(gain + n, linearGains8(_mm256_loadu_ps(db + n)));
    if (n == count) return;
    float tail[8] = {};
    for (std::uint32_t i = n; i < count; ++i) tail[i - n] = db[i];
    _mm256_storeu_ps(tail, linearGains8(_mm256_loadu_ps(tail)));
    for (std::uint32_t i = n; i < count; ++i) gain[i] = tail[i - n];
}

bool hasAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
}

#endif

} // namespace gain_math

#if OZR_GAIN_MATH_AVX2
namespace {
// Decided once, when the library is loaded.
const bool kAvx2 = gain_math::hasAvx2();
} // namespace
#endif
#endif

void quotientsDb(const float* quotient, float* db, std::uint32_t count) {
    for (std::uint32_t n = 0; n < count; ++n) db[n] = quotientDb(quotient[n]);
}

void linearGains(const float* db, float* gain, std::uint32_t count) {
#if OZR_GAIN_MATH_AVX2
    if (kAvx2) return gain_math::linearGainsAvx2(db, gain, count);
#endif
#if OZR_GAIN_MATH_SSE2
    gain_math::linearGainsSse2(db, gain, count);
#else
    for (std::uint32_t n = 0; n < count; ++n) gain[n] = linearGain(db[n]);
#endif
}

} // namespace ozr
