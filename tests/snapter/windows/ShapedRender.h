#pragma once
// One shaped setting rendered through a built plug-in file, the same way on every system: the
// Windows build's sound is compared with the Linux build's.
#include <cstdint>
#include <vector>

#include "tests/host/TestHost.h"

namespace kit::test {

// Raised attacks, shortened tails, Clip on, at 48 kHz.
inline constexpr const char* kShapedState = "kit-state 1\nattack=60\nsustain=-40\nspeed=70\nclip=1\n";
inline constexpr uint32_t kShapedFrames = 48000;
inline constexpr uint32_t kShapedBlock = 512;

// Hits of noise, four a second, the same bits on every system: the noise is integer
// arithmetic, the decay a product of exactly representable floats.
inline float shapedInput(uint32_t channel, uint32_t frame) {
    uint32_t x = (frame + 1) * 2654435761u ^ (channel + 1) * 2246822519u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    const float noise = static_cast<float>(static_cast<int32_t>(x >> 8) - (1 << 23)) / float(1 << 23);
    float decay = 0.9f;
    for (uint32_t n = frame % 12000; n >= 64; n -= 64) decay *= 0.96875f;
    return noise * decay;
}

// The plug-in's output, channel after channel; empty when the file or the setting fails.
inline std::vector<float> renderShaped(const ClapModule& module) {
    if (!module.loaded()) return {};
    TestHost host;
    PluginInstance p(module, host);
    if (!p.loadState(kShapedState) || !p.activate(48000, kShapedBlock)) return {};
    std::vector<float> out(2 * kShapedFrames);
    AudioPorts in, result;
    in.addPort(2, kShapedBlock);
    result.addPort(2, kShapedBlock);
    for (uint32_t start = 0; start < kShapedFrames; start += kShapedBlock) {
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < kShapedBlock; ++i) in.channel(0, c)[i] = shapedInput(c, start + i);
        p.process(in, result, kShapedBlock);
        for (uint32_t c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < kShapedBlock && start + i < kShapedFrames; ++i)
                out[c * kShapedFrames + start + i] = result.channel(0, c)[i];
    }
    return out;
}

} // namespace kit::test
