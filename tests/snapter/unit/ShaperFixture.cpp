/*
 * Fills both channels sample by sample: xorshift noise from a fixed seed under an exponential
 * decay that restarts every quarter second, plus a steady 110 Hz sine. The same arguments
 * therefore give the same signal on each call.
 */
#include "tests/snapter/unit/ShaperFixture.h"

#include <cmath>

namespace ozr::test {

Stereo drumHits(std::size_t frames, double sampleRate, float peak) {
    Stereo s(frames);
    std::uint32_t noise = 0x12345678u;
    const std::size_t period = static_cast<std::size_t>(sampleRate * 0.25);
    for (std::size_t i = 0; i < frames; ++i) {
        noise ^= noise << 13;
        noise ^= noise >> 17;
        noise ^= noise << 5;
        const float white = static_cast<float>(noise) / 4294967296.0f * 2.0f - 1.0f;
        const double t = static_cast<double>(i % period) / sampleRate;
        const float hit = peak * static_cast<float>(std::exp(-t / 0.04));
        const float tone = 0.05f * static_cast<float>(std::sin(2.0 * M_PI * 110.0 * static_cast<double>(i) / sampleRate));
        // The right channel takes the burst at 0.8 and the tone inverted, so the channels differ.
        s.left[i] = hit * white + tone;
        s.right[i] = hit * white * 0.8f - tone;
    }
    return s;
}

} // namespace ozr::test
