// Snapter on a mono track through VST3: the bus arrangements it takes, what its buses then
// report, and a mono render that is the left channel of the stereo render, bit for bit.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "tests/host/Vst3Host.h"
#include "tests/support/ModuleUnderTest.h"

namespace kit::test::vst3 {
namespace {

// Asks the processor for bus arrangements and reads back both descriptions of each bus, then
// renders one signal in stereo and in mono and compares the float memory. The module is a function
// static, loaded at the first call and shared by the tests, while each test or render makes its
// own Vst3Plugin, so no setting carries over. Arrangements have to be set before start, because
// the active plug-in refuses them.
Vst3Module& snapter() {
    static Vst3Module m(kit::test::moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
    return m;
}

struct Buses {
    SpeakerArrangement in = 0, out = 0;
    int32 inChannels = 0, outChannels = 0;
};

// Reads the speaker arrangement and the channel count separately, since the two answers come from
// different interfaces and must agree. The checks are EXPECT because gtest's ASSERT needs a
// function returning void.
Buses busesOf(Vst3Plugin& p) {
    Buses b;
    BusInfo info{};
    EXPECT_EQ(p.processor->getBusArrangement(kInput, 0, b.in), kResultOk);
    EXPECT_EQ(p.processor->getBusArrangement(kOutput, 0, b.out), kResultOk);
    EXPECT_EQ(p.component->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    b.inChannels = info.channelCount;
    EXPECT_EQ(p.component->getBusInfo(kAudio, kOutput, 0, info), kResultOk);
    b.outChannels = info.channelCount;
    return b;
}

// Mono is taken first, so a refused request that still changed one side would show: after mono to
// stereo, the output must still report mono and one channel.
TEST(SnapterVst3Mono, MonoToMonoIsTakenAndAnythingElseKeepsTheLastTaken) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.valid());
    SpeakerArrangement mono = SpeakerArr::kMono, stereo = SpeakerArr::kStereo, surround = SpeakerArr::k51;
    ASSERT_EQ(p.processor->setBusArrangements(&mono, 1, &mono, 1), kResultTrue);
    struct Refused {
        const char* what;
        SpeakerArrangement* in;
        SpeakerArrangement* out;
    };
    for (const Refused& r : {Refused{"mono to stereo", &mono, &stereo}, Refused{"stereo to mono", &stereo, &mono},
                             Refused{"5.1", &surround, &surround}}) {
        EXPECT_EQ(p.processor->setBusArrangements(r.in, 1, r.out, 1), kResultFalse) << r.what;
        const Buses b = busesOf(p);
        EXPECT_EQ(b.in, SpeakerArr::kMono) << r.what;
        EXPECT_EQ(b.out, SpeakerArr::kMono) << r.what;
        EXPECT_EQ(b.inChannels, 1) << r.what;
        EXPECT_EQ(b.outChannels, 1) << r.what;
    }
    // One input with no output is refused too, although the arrangement itself is one taken
    // before.
    EXPECT_EQ(p.processor->setBusArrangements(&mono, 1, &mono, 0), kResultFalse);

    // Not while active; stereo again once inactive.
    ASSERT_TRUE(p.start());
    EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultFalse);
    EXPECT_EQ(busesOf(p).out, SpeakerArr::kMono);
    p.stop();
    ASSERT_EQ(p.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    const Buses b = busesOf(p);
    EXPECT_EQ(b.in, SpeakerArr::kStereo);
    EXPECT_EQ(b.out, SpeakerArr::kStereo);
    EXPECT_EQ(b.outChannels, 2);
}

// The output's first channel for the same hits on every input channel, with Attack raised,
// Sustain lowered and Clip on.
std::vector<float> render(int32 channels) {
    constexpr int32 kBlock = 256, kBlocks = 40;
    Vst3Plugin p(snapter());
    SpeakerArrangement arr = channels == 1 ? SpeakerArr::kMono : SpeakerArr::kStereo;
    EXPECT_EQ(p.processor->setBusArrangements(&arr, 1, &arr, 1), kResultTrue);
    EXPECT_TRUE(p.start(48000.0, kBlock));
    AudioBlock block(kBlock, channels, channels);
    ParamChanges changes;
    std::vector<float> result;
    for (int b = 0; b < kBlocks; ++b) {
        changes.clear();
        // Settings go in once, at frame 0 of the first block; the clear above keeps later blocks
        // from sending them again.
        if (b == 0)
            for (auto [title, normalized] : {std::pair{"Attack", 0.9}, {"Sustain", 0.2}, {"Clip", 1.0}})
                changes.add(p.paramId(title), 0, normalized);
        for (int32 i = 0; i < kBlock; ++i) {
            const int32 t = b * kBlock + i;
            // Counting t across blocks keeps the sine and the hits continuous. A 200-frame hit
            // starts every 2400 frames, so the second begins in block 9 at i = 96 (9 * 256 + 96 =
            // 2400), and the 10240 frames hold five.
            const float x = (t % 2400 < 200 ? 0.9f : 0.05f) * std::sin(0.05f * static_cast<float>(t));
            for (int32 c = 0; c < channels; ++c) block.in(c)[static_cast<std::size_t>(i)] = x;
        }
        EXPECT_EQ(p.processor->process(block.data(kBlock, &changes)), kResultOk);
        result.insert(result.end(), block.out(0).begin(), block.out(0).begin() + kBlock);
    }
    p.stop();
    return result;
}

TEST(SnapterVst3Mono, OneChannelGivesTheSameBitsAsStereosLeft) {
    const std::vector<float> stereo = render(2);
    const std::vector<float> mono = render(1);
    ASSERT_EQ(mono.size(), stereo.size());
    // memcmp is stricter than comparing floats: 0.0 and -0.0 are equal as numbers but differ in
    // bits.
    EXPECT_EQ(std::memcmp(mono.data(), stereo.data(), sizeof(float) * mono.size()), 0);
    float loudest = 0;
    for (float v : mono) loudest = std::max(loudest, std::fabs(v));
    EXPECT_GT(loudest, 0.5f) << "the comparison saw real audio";
}

} // namespace
} // namespace kit::test::vst3
