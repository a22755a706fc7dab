/*
 * Finishes a chunk of sound: multiplies the delayed samples by their gain, bends loud ones and
 * blends in the dry signal. stepOutputShares must run first, once per chunk and not per channel,
 * since it moves the three smoothers on by the chunk's frames. It leaves the amounts and three
 * flags in OutputShares, which applyOutput then reads for each channel. The flags pick a kernel
 * that skips clipping or mixing when no frame needs it. With SSE2 the kernels take four frames at
 * a time; elsewhere a plain loop calls softClip and mixOutput.
 */
#include "product/snapter/OutputStage.h"

#include "product/snapter/ShaperState.h"

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define OZR_OUTPUT_SSE2 1
#endif

namespace ozr {
namespace {

// Exact equality is enough, because stepSmoother sets current to target itself once they are
// within 0.0001.
bool settled(const Smoother& s) { return s.current == s.target; }

#if OZR_OUTPUT_SSE2

// Four frames: y = x x gain, then softClip where the clip amount is above 0 and mixOutput.
template <bool Clips, bool Mixes>
__m128 outputFrames(const float* x, const float* gain, __m128 c, __m128 m, __m128 w) {
    const __m128 xv = _mm_loadu_ps(x);
    __m128 y = _mm_mul_ps(xv, _mm_loadu_ps(gain));
    if constexpr (Clips) {
        const __m128 magnitude = _mm_andnot_ps(_mm_set1_ps(-0.0f), y);
        __m128 k = y;
        // One lane above 0.7 sends all four through softClipCurve, which returns the others
        // unchanged. A NaN compares false here and stays as it is, as in the curve.
        if (_mm_movemask_ps(_mm_cmpgt_ps(magnitude, _mm_set1_ps(0.7f)))) {
            // Few samples reach the bend; they take the curve one by one.
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, y);
            for (float& v : lanes) v = softClipCurve(v);
            k = _mm_load_ps(lanes);
        }
        // With y = 0.9 and c = 0.5 the curve gives about 0.875, so the blend is about 0.887. Lanes
        // with c at 1 take k itself, since y + (k - y) may round differently.
        const __m128 blended = _mm_add_ps(y, _mm_mul_ps(_mm_sub_ps(k, y), c));
        const __m128 full = _mm_cmpge_ps(c, _mm_set1_ps(1.0f));
        const __m128 some = _mm_cmpgt_ps(c, _mm_setzero_ps());
        const __m128 clipped = _mm_or_ps(_mm_and_ps(full, k), _mm_andnot_ps(full, blended));
        // Lanes whose amount is 0 keep y, even when other frames of the chunk clip.
        y = _mm_or_ps(_mm_and_ps(some, clipped), _mm_andnot_ps(some, y));
    }
    if constexpr (Mixes) {
        const __m128 one = _mm_set1_ps(1.0f);
        // At full wet and full dry y passes through, because (y - x) + x need not round back to y.
        const __m128 plain = _mm_and_ps(_mm_cmpeq_ps(m, one), _mm_cmpeq_ps(w, one));
        const __m128 mixed = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(y, xv), m), _mm_mul_ps(w, xv));
        y = _mm_or_ps(_mm_and_ps(plain, y), _mm_andnot_ps(plain, mixed));
    }
    return y;
}

template <bool Clips, bool Mixes, bool Varying>
void applyFrames(const float* x, const float* gain, float* out, std::uint32_t count, const OutputShares& s) {
    // Without Varying only the first entries are filled, so they are spread over all lanes and
    // nothing behind them is read.
    __m128 c = _mm_set1_ps(s.clip[0]);
    __m128 m = _mm_set1_ps(s.mix[0]);
    __m128 w = _mm_set1_ps(s.dry[0]);
    std::uint32_t n = 0;
    for (; n + 4 <= count; n += 4) {
        if constexpr (Varying) {
            c = _mm_loadu_ps(s.clip + n);
            m = _mm_loadu_ps(s.mix + n);
            w = _mm_loadu_ps(s.dry + n);
        }
        _mm_storeu_ps(out + n, outputFrames<Clips, Mixes>(x + n, gain + n, c, m, w));
    }
    if (n == count) return;
    // The last few frames through padded copies.
    alignas(16) float pad[5][4] = {};
    // For a count of 10 the loop ends at n = 8; frames 8 and 9 fill two lanes, the zero lanes are
    // computed and dropped, and nothing past count is touched.
    for (std::uint32_t i = n; i < count; ++i) {
        pad[0][i - n] = x[i];
        pad[1][i - n] = gain[i];
        if constexpr (Varying) {
            pad[2][i - n] = s.clip[i];
            pad[3][i - n] = s.mix[i];
            pad[4][i - n] = s.dry[i];
        }
    }
    if constexpr (Varying) {
        c = _mm_load_ps(pad[2]);
        m = _mm_load_ps(pad[3]);
        w = _mm_load_ps(pad[4]);
    }
    _mm_store_ps(pad[0], outputFrames<Clips, Mixes>(pad[0], pad[1], c, m, w));
    for (std::uint32_t i = n; i < count; ++i) out[i] = pad[0][i - n];
}

template <bool Clips, bool Mixes>
void applyFrames(const float* x, const float* gain, float* out, std::uint32_t count, const OutputShares& s) {
    if (s.varying) applyFrames<Clips, Mixes, true>(x, gain, out, count, s);
    else applyFrames<Clips, Mixes, false>(x, gain, out, count, s);
}

#endif

} // namespace

void stepOutputShares(Smoother& clip, Smoother& mix, Smoother& dry, std::uint32_t count, OutputShares& shares) {
    if (settled(clip) && settled(mix) && settled(dry)) {
        // A settled smoother lands on its target at every step.
        shares.clip[0] = clip.current;
        shares.mix[0] = mix.current;
        shares.dry[0] = dry.current;
        shares.varying = false;
        shares.clips = clip.current > 0.0f;
        shares.mixes = !(mix.current == 1.0f && dry.current == 1.0f);
        return;
    }
    bool clips = false;
    bool mixes = false;
    for (std::uint32_t n = 0; n < count; ++n) {
        const float c = stepSmoother(clip);
        const float m = stepSmoother(mix);
        const float w = stepSmoother(dry);
        shares.clip[n] = c;
        shares.mix[n] = m;
        shares.dry[n] = w;
        // One frame is enough to set a flag for the whole chunk, so a clip amount that glides to 0
        // midway still gets the clipping kernel.
        clips = clips || c > 0.0f;
        mixes = mixes || !(m == 1.0f && w == 1.0f);
    }
    shares.varying = true;
    shares.clips = clips;
    shares.mixes = mixes;
}

void applyOutput(const float* x, const float* gain, float* out, std::uint32_t count, const OutputShares& s) {
#if OZR_OUTPUT_SSE2
    if (s.clips) {
        if (s.mixes) applyFrames<true, true>(x, gain, out, count, s);
        else applyFrames<true, false>(x, gain, out, count, s);
    } else {
        if (s.mixes) applyFrames<false, true>(x, gain, out, count, s);
        else applyFrames<false, false>(x, gain, out, count, s);
    }
#else
    for (std::uint32_t n = 0; n < count; ++n) {
        // Settled shares have one valid entry, index 0, which serves every frame.
        const std::uint32_t k = s.varying ? n : 0;
        float y = x[n] * gain[n];
        if (s.clip[k] > 0.0f) y = softClip(y, s.clip[k]);
        out[n] = mixOutput(y, x[n], s.mix[k], s.dry[k]);
    }
#endif
}

} // namespace ozr
