// What the framework calls silence in a call's audio and what it marks constant: one odd
// sample anywhere, in every position the scan reads it in, decides.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "kit/plugin/BufferSilence.h"
#include "tests/host/TestHost.h"

namespace kit::test {
namespace {

clap_process callOf(AudioPorts& in, AudioPorts& out, std::uint32_t frames) {
    clap_process data{};
    data.frames_count = frames;
    data.audio_inputs = in.buffers();
    data.audio_inputs_count = in.count();
    data.audio_outputs = out.buffers();
    data.audio_outputs_count = out.count();
    return data;
}

// Lengths around the scan's steps, and places of the odd sample: first, within and at the
// end of a step, in the frames after the last whole step, last.
constexpr std::uint32_t kLengths[] = {1, 31, 32, 33, 100, 512};
std::vector<std::uint32_t> placesIn(std::uint32_t frames) {
    std::vector<std::uint32_t> places{0, frames - 1};
    for (const std::uint32_t p : {3u, 15u, 16u, 31u, 32u, 63u, frames / 32 * 32, frames - 2})
        if (p < frames) places.push_back(p);
    return places;
}

TEST(BufferSilence, OneSampleThatIsNotPositiveZeroIsSound) {
    for (const std::uint32_t frames : kLengths)
        for (const float odd : {-0.0f, 1e-39f, 0.5f, NAN})
            for (const std::uint32_t at : placesIn(frames))
                for (const std::uint32_t channel : {0u, 1u}) {
                    AudioPorts in, out;
                    in.addPort(2, frames);
                    out.addPort(2, frames);
                    EXPECT_TRUE(inputsSilent(callOf(in, out, frames))) << frames;
                    in.channel(0, channel)[at] = odd;
                    EXPECT_FALSE(inputsSilent(callOf(in, out, frames)))
                        << odd << " at " << at << " of " << frames << " on channel " << channel;
                }
}

TEST(BufferSilence, AMarkedChannelIsJudgedByItsFirstSample) {
    AudioPorts in, out;
    in.addPort(2, 64);
    out.addPort(2, 64);
    in.channel(0, 1)[40] = 0.5f; // not read: the host says the channel holds its first value
    const clap_process data = callOf(in, out, 64);
    const_cast<clap_audio_buffer*>(data.audio_inputs)[0].constant_mask = 2;
    EXPECT_TRUE(inputsSilent(data));
    in.channel(0, 1)[0] = -0.0f;
    EXPECT_FALSE(inputsSilent(data));
    in.channel(0, 1)[0] = 0.0f;
    in.channel(0, 0)[63] = 0.25f; // unmarked: read sample by sample
    EXPECT_FALSE(inputsSilent(data));
}

TEST(BufferSilence, OutputsAreConstantExactlyWhenEverySampleHasTheFirstOnesBits) {
    struct Case {
        float first;
        float odd;
        bool silent; // when constant
    };
    for (const std::uint32_t frames : kLengths)
        for (const Case c : {Case{0.0f, -0.0f, true}, Case{-0.0f, 0.0f, true}, Case{0.25f, 0.2500001f, false},
                             Case{0.0f, 1e-39f, true}})
            for (const std::uint32_t at : placesIn(frames)) {
                AudioPorts in, out;
                in.addPort(2, frames);
                out.addPort(2, frames);
                for (std::uint32_t ch = 0; ch < 2; ++ch)
                    for (float& v : out.channel(0, ch)) v = c.first;
                const clap_process data = callOf(in, out, frames);
                EXPECT_EQ(markConstantOutputs(data), c.silent) << c.first;
                EXPECT_EQ(data.audio_outputs[0].constant_mask, 3u) << c.first << " over " << frames;
                if (frames == 1) continue; // the odd sample would be the first
                const std::uint32_t place = at == 0 ? 1 : at;
                out.channel(0, 1)[place] = c.odd;
                EXPECT_FALSE(markConstantOutputs(data));
                EXPECT_EQ(data.audio_outputs[0].constant_mask, 1u) << c.odd << " at " << place << " of " << frames;
            }
}

} // namespace
} // namespace kit::test
