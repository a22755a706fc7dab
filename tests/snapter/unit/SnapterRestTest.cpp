// Resting through silence, as the process call does for silent input, against processing
// the same silence: the output, the state that sound after it meets, and both display feeds
// come out the same to the bit, with the transport stopped and running.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/snapter/unit/ShaperFixture.h"

namespace ozr::test {
namespace {

constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 400; // cuts the chunks and the millisecond entries

bool sameBits(const kit::TraceEntry& a, const kit::TraceEntry& b) {
    return std::memcmp(&a.min, &b.min, sizeof a.min) == 0 && std::memcmp(&a.max, &b.max, sizeof a.max) == 0 &&
           std::memcmp(&a.beat, &b.beat, sizeof a.beat) == 0;
}

std::size_t differingEntries(const kit::TraceRing& a, const kit::TraceRing& b) {
    std::uint64_t pa = 0, pb = 0;
    const std::vector<kit::TraceEntry> ea = readAll(a, pa), eb = readAll(b, pb);
    if (ea.size() != eb.size()) return SIZE_MAX;
    std::size_t differ = 0;
    for (std::size_t i = 0; i < ea.size(); ++i) differ += !sameBits(ea[i], eb[i]);
    return differ;
}

TEST(SnapterRest, LeavesOutputStateAndTracesAsProcessingWould) {
    // Hits, three seconds of silence (the shaper settles within the first at Speed 0), hits.
    const std::size_t hits = 24000;
    const std::size_t frames = 2 * hits + static_cast<std::size_t>(3 * kRate);
    const Stereo sound = drumHits(hits, kRate);
    Stereo in(frames);
    std::copy(sound.left.begin(), sound.left.end(), in.left.begin());
    std::copy(sound.right.begin(), sound.right.end(), in.right.begin());
    std::copy(sound.left.begin(), sound.left.end(), in.left.end() - static_cast<std::ptrdiff_t>(hits));
    std::copy(sound.right.begin(), sound.right.end(), in.right.end() - static_cast<std::ptrdiff_t>(hits));

    for (const bool playing : {false, true}) {
        Shaper resting, processing;
        for (Shaper* s : {&resting, &processing}) {
            s->set(kAttack, 60.0);
            s->set(kSustain, -40.0);
            s->set(kSpeed, 0.0);
            ASSERT_TRUE(s->activate(kRate));
        }
        Stereo restOut(frames), processOut(frames);
        std::uint32_t rested = 0;
        for (std::size_t f = 0; f < frames; f += kBlock) {
            const auto n = static_cast<std::uint32_t>(std::min<std::size_t>(kBlock, frames - f));
            bool silent = true;
            for (std::size_t i = f; i < f + n; ++i) silent = silent && in.left[i] == 0.0f && in.right[i] == 0.0f;
            for (Shaper* s : {&resting, &processing}) {
                Stereo& out = s == &resting ? restOut : processOut;
                kit::ProcessBlock b;
                b.inputs[0] = in.left.data() + f;
                b.inputs[1] = in.right.data() + f;
                b.outputs[0] = out.left.data() + f;
                b.outputs[1] = out.right.data() + f;
                b.frames = n;
                b.playing = playing;
                b.tempo = 123.0;
                b.beatPosition = 4.0 + static_cast<double>(f) * 123.0 / (60.0 * kRate);
                if (s == &resting && silent && s->plugin().restBlock(b)) {
                    ++rested; // the outputs are zeroed for it, as the process call does
                    std::fill(b.outputs[0], b.outputs[0] + n, 0.0f);
                    std::fill(b.outputs[1], b.outputs[1] + n, 0.0f);
                } else {
                    s->plugin().processBlock(b);
                }
            }
        }
        EXPECT_GT(rested, 200u) << "it never rested";
        EXPECT_EQ(std::memcmp(restOut.left.data(), processOut.left.data(), frames * sizeof(float)), 0) << playing;
        EXPECT_EQ(std::memcmp(restOut.right.data(), processOut.right.data(), frames * sizeof(float)), 0) << playing;
        EXPECT_EQ(differingEntries(resting.plugin().waveformRing(), processing.plugin().waveformRing()), 0u) << playing;
        EXPECT_EQ(differingEntries(resting.plugin().gainRing(), processing.plugin().gainRing()), 0u) << playing;
    }
}

} // namespace
} // namespace ozr::test
