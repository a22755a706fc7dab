// The framework's default layout, through the probe module: a product that offers no mono
// layout offers no layouts to choose from and keeps its stereo ports.
#include <gtest/gtest.h>

#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

TEST(PortLayout, AProductWithoutMonoOffersStereoOnly) {
    for (const char* id : {kProbeEffectId, kProbeNotesId, kProbeNoteInputId}) {
        TestHost host;
        PluginInstance p(probeModule(), host, id);
        EXPECT_EQ(p.extension<void>(CLAP_EXT_AUDIO_PORTS_CONFIG), nullptr) << id;
        EXPECT_EQ(p.extension<void>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS), nullptr) << id;
        EXPECT_EQ(p.extension<void>(CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT), nullptr) << id;
        auto* ports = p.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
        ASSERT_NE(ports, nullptr);
        for (bool input : {true, false})
            for (uint32_t i = 0; i < ports->count(p.plugin(), input); ++i) {
                clap_audio_port_info info{};
                ASSERT_TRUE(ports->get(p.plugin(), i, input, &info));
                EXPECT_EQ(info.channel_count, 2u) << id;
                EXPECT_STREQ(info.port_type, CLAP_PORT_STEREO) << id;
            }
    }
}

} // namespace
