#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "tests/snapter/module/SnapterModule.h"

using namespace kit::test;

namespace {

// Hosts written against the draft still ask by its id: both give the one page.
TEST(RemoteControls, OnePageOfTheSevenControlsUnderBothIds) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    for (const char* id : {CLAP_EXT_REMOTE_CONTROLS, CLAP_EXT_REMOTE_CONTROLS_COMPAT}) {
        SCOPED_TRACE(id);
        const auto* controls = p.extension<clap_plugin_remote_controls>(id);
        ASSERT_NE(controls, nullptr);
        ASSERT_EQ(controls->count(p.plugin()), 1u);
        clap_remote_controls_page page;
        std::memset(&page, 0xAB, sizeof page);
        ASSERT_TRUE(controls->get(p.plugin(), 0, &page));
        EXPECT_STREQ(page.section_name, "");
        EXPECT_EQ(page.page_id, 0u);
        EXPECT_STREQ(page.page_name, "Snapter");
        // Attack, Sustain, Speed, Mix, Clip, Delta, Lookahead, and a free eighth knob.
        const std::vector<clap_id> ids(page.param_ids, page.param_ids + CLAP_REMOTE_CONTROLS_COUNT);
        EXPECT_EQ(ids, (std::vector<clap_id>{0, 1, 2, 4, 3, 5, 6, CLAP_INVALID_ID}));
        EXPECT_FALSE(page.is_for_preset);
        EXPECT_FALSE(controls->get(p.plugin(), 1, &page));
        EXPECT_FALSE(controls->get(p.plugin(), 0, nullptr));
    }
}

// Every id on the page names a parameter the host can automate.
TEST(RemoteControls, EveryControlIsAParameter) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    const auto* controls = p.extension<clap_plugin_remote_controls>(CLAP_EXT_REMOTE_CONTROLS);
    ASSERT_NE(controls, nullptr);
    clap_remote_controls_page page{};
    ASSERT_TRUE(controls->get(p.plugin(), 0, &page));
    for (clap_id id : page.param_ids) {
        if (id == CLAP_INVALID_ID) continue;
        double value = 0;
        EXPECT_TRUE(p.params()->get_value(p.plugin(), id, &value)) << id;
    }
}

} // namespace
