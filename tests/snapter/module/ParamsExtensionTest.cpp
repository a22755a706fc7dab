#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

struct Row {
    clap_id id;
    const char* name;
    uint32_t flags;
    double min, max, def;
    const char* defaultText;
};

const Row kSnapterRows[] = {
    {0, "Attack", 0x20, -100, 100, 0, "0 %"},    {1, "Sustain", 0x20, -100, 100, 0, "0 %"},
    {2, "Speed", 0x20, 0, 100, 33, "33 %"},      {3, "Clip", 0x21, 0, 1, 0, "Off"},
    {4, "Mix", 0x20, 0, 100, 100, "100 %"},      {5, "Delta", 0x21, 0, 1, 0, "Off"},
    {6, "Lookahead", 0x21, 0, 1, 0, "Off"},
};

TEST(ParamsExtension, SnapterListsItsSevenParametersInOrder) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_params* params = p.params();
    ASSERT_EQ(params->count(p.plugin()), 7u);
    for (uint32_t i = 0; i < 7; ++i) {
        const Row& r = kSnapterRows[i];
        clap_param_info info;
        std::memset(&info, 0xAB, sizeof info);
        ASSERT_TRUE(params->get_info(p.plugin(), i, &info));
        EXPECT_EQ(info.id, r.id);
        EXPECT_STREQ(info.name, r.name);
        EXPECT_STREQ(info.module, "");
        EXPECT_EQ(info.cookie, nullptr);
        EXPECT_EQ(info.flags, r.flags) << r.name;
        EXPECT_EQ(info.min_value, r.min);
        EXPECT_EQ(info.max_value, r.max);
        EXPECT_EQ(info.default_value, r.def);
        EXPECT_EQ(p.value(r.id), r.def);
        EXPECT_EQ(p.text(r.id, p.value(r.id)), r.defaultText);
    }
    clap_param_info info;
    EXPECT_FALSE(params->get_info(p.plugin(), 7, &info));
}

TEST(ParamsExtension, TextConversionsFollowTheParameterKinds) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_params* params = p.params();
    EXPECT_EQ(p.text(0, -50), "-50 %");
    EXPECT_EQ(p.text(4, 100, 4), "100");
    EXPECT_EQ(p.text(4, 100, 1), "");
    EXPECT_EQ(p.text(6, 1), "On");
    char buf[8] = "keep";
    EXPECT_FALSE(params->value_to_text(p.plugin(), 4, 100, buf, 0));
    EXPECT_STREQ(buf, "keep");

    struct Case {
        clap_id id;
        const char* text;
        bool ok;
        double value;
    } cases[] = {
        {0, "-150", true, -100}, {0, "60 %", true, 60}, {6, "on", true, 1},  {3, " OFF ", true, 0},
        {2, "fast", false, 0},   {0, "", false, 0},     {5, "maybe", false, 0},
    };
    for (const auto& c : cases) {
        double v = -12345;
        EXPECT_EQ(params->text_to_value(p.plugin(), c.id, c.text, &v), c.ok) << c.text;
        EXPECT_EQ(v, c.ok ? c.value : -12345) << c.text;
    }
    // Converting text never changes the stored value.
    EXPECT_EQ(p.value(0), 0.0);
    EXPECT_EQ(p.value(6), 0.0);
}

TEST(ParamsExtension, UnknownIdsGiveFalse) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const clap_plugin_params* params = p.params();
    double v = 7;
    char buf[32];
    for (clap_id id : {7u, 100u, 0xFFFFFFFFu}) {
        EXPECT_FALSE(params->get_value(p.plugin(), id, &v));
        EXPECT_FALSE(params->value_to_text(p.plugin(), id, 1.0, buf, sizeof buf));
        EXPECT_FALSE(params->text_to_value(p.plugin(), id, "1", &v));
    }
    EXPECT_EQ(v, 7);
}

TEST(ParamsExtension, FlushStoresHostValuesAndSkipsBadOnes) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    InputEvents in;
    in.paramValue(0, 0, 60.0);
    in.paramValue(0, 2, std::numeric_limits<double>::quiet_NaN());
    in.paramValue(0, 4, std::numeric_limits<double>::infinity());
    in.paramValue(0, 99, 1.0);
    in.paramValue(0, 3, 0.6);
    OutputEvents out;
    p.params()->flush(p.plugin(), in.list(), out.list());
    EXPECT_EQ(p.value(0), 60.0);
    EXPECT_EQ(p.value(2), 33.0);
    EXPECT_EQ(p.value(4), 100.0);
    EXPECT_EQ(p.value(3), 1.0);
    EXPECT_TRUE(out.events.empty());
    // A host may flush with null lists.
    p.params()->flush(p.plugin(), nullptr, nullptr);
}

} // namespace
