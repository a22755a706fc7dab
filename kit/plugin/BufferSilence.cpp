#include "kit/plugin/BufferSilence.h"

#include <cstring>

#if defined(__x86_64__) || defined(_M_X64)
#include <emmintrin.h>
#define KIT_SILENCE_SSE2 1
#endif

namespace kit {
namespace {

std::uint32_t bitsOf(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Whether every sample's bits equal `bits`. Thirty-two samples a step, so that a sounding
// buffer is left after its first step and a silent one is read at the speed of the loads.
bool allBitsEqual(const float* samples, std::uint32_t frames, std::uint32_t bits) {
    std::uint32_t i = 0;
#if KIT_SILENCE_SSE2
    const __m128i want = _mm_set1_epi32(static_cast<int>(bits));
    for (; i + 32 <= frames; i += 32) {
        const auto at = [&](std::uint32_t k) {
            return _mm_xor_si128(_mm_castps_si128(_mm_loadu_ps(samples + i + k)), want);
        };
        const __m128i low = _mm_or_si128(_mm_or_si128(at(0), at(4)), _mm_or_si128(at(8), at(12)));
        const __m128i high = _mm_or_si128(_mm_or_si128(at(16), at(20)), _mm_or_si128(at(24), at(28)));
        const __m128i differ = _mm_or_si128(low, high);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(differ, _mm_setzero_si128())) != 0xffff) return false;
    }
#endif
    std::uint32_t differ = 0;
    for (; i < frames; ++i) differ |= bitsOf(samples[i]) ^ bits;
    return differ == 0;
}

bool channelMarked(const clap_audio_buffer& b, std::uint32_t c) { return c < 64 && (b.constant_mask >> c & 1u); }

} // namespace

bool inputsSilent(const clap_process& data) {
    const std::uint32_t frames = data.frames_count;
    for (std::uint32_t port = 0; data.audio_inputs && port < data.audio_inputs_count; ++port) {
        const clap_audio_buffer& in = data.audio_inputs[port];
        for (std::uint32_t c = 0; in.data32 && c < in.channel_count; ++c) {
            const float* samples = in.data32[c];
            if (!samples || frames == 0) continue;
            const bool silent = channelMarked(in, c) ? bitsOf(samples[0]) == 0 : allBitsEqual(samples, frames, 0);
            if (!silent) return false;
        }
    }
    return true;
}

bool markConstantOutputs(const clap_process& data) {
    const std::uint32_t frames = data.frames_count;
    bool silent = true;
    for (std::uint32_t port = 0; data.audio_outputs && port < data.audio_outputs_count; ++port) {
        clap_audio_buffer& out = data.audio_outputs[port];
        std::uint64_t mask = 0;
        for (std::uint32_t c = 0; out.data32 && c < out.channel_count; ++c) {
            const float* samples = out.data32[c];
            if (!samples || frames == 0) continue;
            const bool constant = allBitsEqual(samples, frames, bitsOf(samples[0]));
            if (constant && c < 64) mask |= std::uint64_t{1} << c;
            silent = silent && constant && (bitsOf(samples[0]) & 0x7fffffffu) == 0;
        }
        out.constant_mask = mask;
    }
    return silent;
}

void markSilent(clap_audio_buffer& out) {
    out.constant_mask = out.channel_count >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << out.channel_count) - 1;
}

} // namespace kit
