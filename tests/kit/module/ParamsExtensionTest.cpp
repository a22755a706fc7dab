#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/kit/module/ProbeModule.h"

using namespace kit::test;

namespace {

TEST(ParamsExtension, FlagsForHiddenAndChoiceParameters) {
    TestHost host;
    PluginInstance p(probeModule(), host, kProbeEffectId);
    clap_param_info info;
    ASSERT_TRUE(p.params()->get_info(p.plugin(), kProbeHidden, &info));
    EXPECT_EQ(info.flags, uint32_t(CLAP_PARAM_IS_HIDDEN));
    ASSERT_TRUE(p.params()->get_info(p.plugin(), kProbeChoice, &info));
    EXPECT_EQ(info.flags, uint32_t(CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_ENUM));
    EXPECT_EQ(p.text(kProbeChoice, 0.6), "Hard Knee");
    double v = 0;
    EXPECT_TRUE(p.params()->text_to_value(p.plugin(), kProbeChoice, "HARD knee", &v));
    EXPECT_EQ(v, 1.0);
}

} // namespace
