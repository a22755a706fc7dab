#include <gtest/gtest.h>

#include <cmath>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

TEST(SnapterModule, OffersOneStereoInputAndOutput) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* ports = p.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    ASSERT_NE(ports, nullptr);
    EXPECT_EQ(ports->count(p.plugin(), true), 1u);
    EXPECT_EQ(ports->count(p.plugin(), false), 1u);
    clap_audio_port_info info;
    EXPECT_FALSE(ports->get(p.plugin(), 1, true, &info));
    EXPECT_FALSE(ports->get(p.plugin(), 1, false, &info));
    ASSERT_TRUE(ports->get(p.plugin(), 0, false, &info));
    EXPECT_EQ(info.id, 0u);
    EXPECT_STREQ(info.name, "Output");
    EXPECT_EQ(info.flags, uint32_t(CLAP_AUDIO_PORT_IS_MAIN));
    EXPECT_EQ(info.channel_count, 2u);
    EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO);
    EXPECT_EQ(info.in_place_pair, 0u);
    ASSERT_TRUE(ports->get(p.plugin(), 0, true, &info));
    EXPECT_STREQ(info.name, "Input");
}

TEST(SnapterModule, AnswersItsExtensionsAndNothingElse) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    EXPECT_EQ(p.extension<void>(CLAP_EXT_NOTE_PORTS), nullptr);
    EXPECT_EQ(p.extension<void>("clap.thread-check"), nullptr);
    EXPECT_EQ(p.extension<void>(""), nullptr);
    for (const char* id : {CLAP_EXT_PARAMS, CLAP_EXT_STATE, CLAP_EXT_LATENCY, CLAP_EXT_RENDER, CLAP_EXT_AUDIO_PORTS})
        EXPECT_NE(p.extension<void>(id), nullptr) << id;
    EXPECT_EQ(p.plugin()->get_extension(p.plugin(), nullptr), nullptr);
}

TEST(SnapterModule, RenderModeIsAcceptedAndChangesNothingAudible) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* render = p.extension<clap_plugin_render>(CLAP_EXT_RENDER);
    ASSERT_NE(render, nullptr);
    EXPECT_FALSE(render->has_hard_realtime_requirement(p.plugin()));
    ASSERT_TRUE(p.activate(48000));
    AudioPorts in, out1, out2;
    in.addPort(2, 256);
    for (uint32_t i = 0; i < 256; ++i) in.channel(0, 0)[i] = in.channel(0, 1)[i] = std::sin(i * 0.1f) * 0.8f;
    out1.addPort(2, 256);
    out2.addPort(2, 256);
    p.process(in, out1, 256);
    EXPECT_TRUE(render->set(p.plugin(), CLAP_RENDER_OFFLINE));
    p.plugin()->reset(p.plugin());
    p.process(in, out2, 256);
    EXPECT_EQ(out1.channel(0, 0), out2.channel(0, 0));
    EXPECT_TRUE(render->set(p.plugin(), CLAP_RENDER_REALTIME));
}

TEST(SnapterModule, NeutralSettingsPassAudioThroughAndMonoIsLeftAlone) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    ASSERT_TRUE(p.activate(48000));
    AudioPorts in, out;
    in.addPort(2, 300);
    out.addPort(2, 300);
    for (uint32_t i = 0; i < 300; ++i) {
        in.channel(0, 0)[i] = 0.001f * float(i);
        in.channel(0, 1)[i] = -0.002f * float(i);
    }
    p.process(in, out, 300);
    EXPECT_EQ(out.channel(0, 0), in.channel(0, 0));
    EXPECT_EQ(out.channel(0, 1), in.channel(0, 1));

    AudioPorts monoIn, monoOut;
    monoIn.addPort(1, 64, 0.3f);
    monoOut.addPort(1, 64, 0.0f);
    p.process(monoIn, monoOut, 64);
    EXPECT_EQ(monoOut.channel(0, 0), monoIn.channel(0, 0));
}

} // namespace
