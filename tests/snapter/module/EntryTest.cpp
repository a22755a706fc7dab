#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

TEST(Entry, AnswersThePluginAndPresetDiscoveryFactories) {
    ClapModule& m = snapterModule();
    ASSERT_TRUE(m.loaded()) << m.error();
    EXPECT_EQ(m.entry()->clap_version.major, 1u);
    EXPECT_EQ(m.entry()->clap_version.minor, 2u);
    EXPECT_EQ(m.entry()->clap_version.revision, 6u);
    for (const char* id : {"clap.plugin-factory-info-as-vst3/1", "", "CLAP.PLUGIN-FACTORY"})
        EXPECT_EQ(m.entry()->get_factory(id), nullptr) << id;
    EXPECT_NE(m.entry()->get_factory("clap.plugin-factory"), nullptr);
    EXPECT_NE(m.entry()->get_factory("clap.preset-discovery-factory/2"), nullptr);
}

TEST(Entry, DescribesSnapter) {
    const clap_plugin_factory* f = snapterModule().factory();
    EXPECT_EQ(f->get_plugin_count(f), 1u);
    EXPECT_EQ(f->get_plugin_descriptor(f, 1), nullptr);
    const clap_plugin_descriptor* d = f->get_plugin_descriptor(f, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->clap_version.minor, 2u);
    EXPECT_STREQ(d->id, "com.quorvik.snapter");
    EXPECT_STREQ(d->name, "Snapter");
    EXPECT_STREQ(d->vendor, "Quorvik");
    EXPECT_STREQ(d->version, KIT_SNAPTER_VERSION);
    EXPECT_STREQ(d->description, "Makes attacks and tails louder or softer");
    EXPECT_STREQ(d->manual_url, "");
    EXPECT_STREQ(d->support_url, "");
    ASSERT_NE(d->features, nullptr);
    EXPECT_STREQ(d->features[0], "audio-effect");
    EXPECT_STREQ(d->features[1], "transient-shaper");
    EXPECT_STREQ(d->features[2], "stereo");
    EXPECT_EQ(d->features[3], nullptr);
}

TEST(Entry, CreatesOnlyForTheExactId) {
    const clap_plugin_factory* f = snapterModule().factory();
    TestHost host;
    EXPECT_EQ(f->create_plugin(f, host.clapHost(), "com.quorvik.Snapter"), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.clapHost(), "com.quorvik.snapter "), nullptr);
    EXPECT_EQ(f->create_plugin(f, host.clapHost(), nullptr), nullptr);
    const clap_plugin* p = f->create_plugin(f, host.clapHost(), "com.quorvik.snapter");
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(p->init(p));
    EXPECT_EQ(p->desc, f->get_plugin_descriptor(f, 0));
    p->destroy(p);
}

TEST(Entry, InstancesAreIndependentAndWorkWithoutAHost) {
    const clap_plugin_factory* f = snapterModule().factory();
    const clap_plugin* a = f->create_plugin(f, nullptr, "com.quorvik.snapter");
    TestHost host;
    PluginInstance b(snapterModule(), host);
    ASSERT_NE(a, nullptr);
    ASSERT_TRUE(a->init(a));
    auto* params = static_cast<const clap_plugin_params*>(a->get_extension(a, CLAP_EXT_PARAMS));
    EXPECT_TRUE(a->activate(a, 48000, 1, 512));
    EXPECT_EQ(b.value(0), 0.0);
    double v = -1;
    EXPECT_TRUE(params->get_value(a, 2, &v));
    EXPECT_EQ(v, 33.0);
    a->deactivate(a);
    a->destroy(a);
}

TEST(Entry, RefusesSampleRatesItCannotRunAt) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    EXPECT_FALSE(p.activate(0.0));
    EXPECT_FALSE(p.activate(-44100.0));
    EXPECT_FALSE(p.activate(std::nan("")));
    // Legal for a host, but the shaper's frame counts would pass any integer and any memory.
    EXPECT_FALSE(p.activate(1e12));
    EXPECT_TRUE(p.activate(44100.0));
}
