// The framework's answers to silence for a product that never rests (the probe, a gain):
// each block is still processed, the status lets the host stop once the output is quiet
// but never says SLEEP, and the output's constant mask says what was written.
#include <gtest/gtest.h>

#include <vector>

#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

constexpr uint32_t kFrames = 64;

TEST(QuietStatus, FollowsWhatCameInAndWentOut) {
    struct Case {
        const char* name;
        float left, right;
        uint64_t inputMask;
        clap_process_status status;
        uint64_t outputMask;
    };
    const Case cases[] = {
        {"silence, marked", 0.0f, 0.0f, 3, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET, 3},
        {"silence, unmarked", 0.0f, 0.0f, 0, CLAP_PROCESS_CONTINUE_IF_NOT_QUIET, 3},
        {"a constant that is not silence", 0.5f, 0.5f, 3, CLAP_PROCESS_CONTINUE, 3},
        {"-0 is passed on with its sign", -0.0f, -0.0f, 0, CLAP_PROCESS_CONTINUE, 3},
        {"one channel sounds", 0.0f, 0.25f, 0, CLAP_PROCESS_CONTINUE, 3},
    };
    for (const Case& c : cases) {
        TestHost host;
        PluginInstance p(probeModule(), host, kProbeEffectId);
        ASSERT_TRUE(p.activate(48000.0));
        const auto* tail = p.extension<clap_plugin_tail>(CLAP_EXT_TAIL);
        ASSERT_TRUE(tail && tail->get);
        EXPECT_EQ(tail->get(p.plugin()), 0u) << "no tail unless the product has one";
        const ProbeExtension* probe = probeOf(p);
        AudioPorts in, out;
        in.addPort(2, kFrames, c.left);
        for (float& v : in.channel(0, 1)) v = c.right;
        out.addPort(2, kFrames, 1.0f);
        clap_process call = p.makeProcess(in, out, kFrames);
        const_cast<clap_audio_buffer*>(call.audio_inputs)->constant_mask = c.inputMask; // the test's own buffers
        EXPECT_EQ(p.process(call), c.status) << c.name;
        EXPECT_EQ(call.audio_outputs[0].constant_mask, c.outputMask) << c.name;
        EXPECT_EQ(probe->blockCount(p.plugin()), 1u) << c.name << ": a product that cannot rest processes silence";
    }
}

TEST(QuietStatus, SoundIsNeitherConstantNorQuiet) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    ASSERT_TRUE(p.activate(48000.0));
    AudioPorts in, out;
    in.addPort(2, kFrames, 0.0f);
    in.channel(0, 0)[kFrames - 1] = 0.5f;
    out.addPort(2, kFrames);
    clap_process call = p.makeProcess(in, out, kFrames);
    EXPECT_EQ(p.process(call), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(call.audio_outputs[0].constant_mask, 2u) << "only the right channel came out constant";
    // A parameter that moves keeps the host calling, silence or not.
    std::fill(in.channel(0, 0).begin(), in.channel(0, 0).end(), 0.0f);
    InputEvents e;
    e.paramValue(0, kProbeGain, 0.5);
    EXPECT_EQ(p.process(in, out, kFrames, &e), CLAP_PROCESS_CONTINUE);
    EXPECT_EQ(p.process(in, out, kFrames), CLAP_PROCESS_CONTINUE_IF_NOT_QUIET);
}

} // namespace
