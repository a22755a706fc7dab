#include "kit/plugin/BufferSilence.h"

#include <cstring>

namespace kit {
namespace {

std::uint32_t bitsOf(float v) {
    std::uint32_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    return bits;
}

// Eight samples a step into separate lanes, which the compiler keeps in vector registers.
bool allPositiveZero(const float* samples, std::uint32_t frames) {
    std::uint32_t lanes[8] = {};
    std::uint32_t i = 0;
    for (; i + 8 <= frames; i += 8)
        for (std::uint32_t k = 0; k < 8; ++k) lanes[k] |= bitsOf(samples[i + k]);
    std::uint32_t any = 0;
    for (; i < frames; ++i) any |= bitsOf(samples[i]);
    for (const std::uint32_t lane : lanes) any |= lane;
    return any == 0;
}

bool allEqual(const float* samples, std::uint32_t frames) {
    const std::uint32_t first = bitsOf(samples[0]);
    std::uint32_t lanes[8] = {};
    std::uint32_t i = 0;
    for (; i + 8 <= frames; i += 8)
        for (std::uint32_t k = 0; k < 8; ++k) lanes[k] |= bitsOf(samples[i + k]) ^ first;
    std::uint32_t differ = 0;
    for (; i < frames; ++i) differ |= bitsOf(samples[i]) ^ first;
    for (const std::uint32_t lane : lanes) differ |= lane;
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
            const bool silent = channelMarked(in, c) ? bitsOf(samples[0]) == 0 : allPositiveZero(samples, frames);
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
            const bool constant = allEqual(samples, frames);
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
