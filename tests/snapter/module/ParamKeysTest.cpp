#include <gtest/gtest.h>

#include <string>

#include "kit/clap/ParamKeys.h"
#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

TEST(ParamKeys, NamesEveryParameterByItsStateKey) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* keys = p.extension<kit_plugin_param_keys>(KIT_EXT_PARAM_KEYS);
    ASSERT_NE(keys, nullptr);
    const char* expected[] = {"attack", "sustain", "speed", "clip", "mix", "delta", "lookahead"};
    ASSERT_EQ(p.params()->count(p.plugin()), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        clap_param_info info;
        ASSERT_TRUE(p.params()->get_info(p.plugin(), i, &info));
        char key[CLAP_NAME_SIZE] = "";
        ASSERT_TRUE(keys->get(p.plugin(), info.id, key, sizeof key));
        EXPECT_STREQ(key, expected[i]);
    }
}

TEST(ParamKeys, RefusesUnknownIdsAndCutsToTheBuffer) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* keys = p.extension<kit_plugin_param_keys>(KIT_EXT_PARAM_KEYS);
    ASSERT_NE(keys, nullptr);
    char key[8] = "#######";
    EXPECT_FALSE(keys->get(p.plugin(), 99, key, sizeof key));
    EXPECT_STREQ(key, "#######");
    EXPECT_FALSE(keys->get(p.plugin(), 0, nullptr, 8));
    EXPECT_FALSE(keys->get(p.plugin(), 0, key, 0));
    ASSERT_TRUE(keys->get(p.plugin(), 6, key, 5));
    EXPECT_STREQ(key, "look");
}

} // namespace
