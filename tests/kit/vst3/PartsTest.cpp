// The adapter's parts on their own: class ids, sub-categories, text, parameter conversion,
// the merge of the host's parameter queues, the edit queue and the state streams.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "kit/vst3/ClassId.h"
#include "kit/vst3/ParamChangeEvents.h"
#include "kit/vst3/ParamTable.h"
#include "kit/vst3/SpscQueue.h"
#include "kit/vst3/StateStreams.h"
#include "kit/vst3/SubCategories.h"
#include "kit/vst3/Text.h"
#include "tests/host/Vst3Host.h"

namespace kit::test::vst3 {
namespace {

using namespace kit::vst3;

TEST(Vst3ClassId, DependsOnTheClapIdAlone) {
    const FUID a = classIdFor("com.example.one");
    EXPECT_EQ(a, classIdFor("com.example.one"));
    EXPECT_NE(a, classIdFor("com.example.One"));
    EXPECT_NE(a, classIdFor("com.example.one2"));
    // Projects store the id: this value must never change.
    const FUID empty = classIdFor("");
    EXPECT_EQ(empty.getLong1(), 0x6C19F602u);
}

TEST(Vst3SubCategories, MainKindFirstThenEachCategoryOnce) {
    struct Case {
        std::vector<const char*> features;
        const char* expected;
    };
    const Case cases[] = {
        {{"audio-effect", "transient-shaper", "stereo"}, "Fx|Dynamics"},
        {{"stereo", "compressor", "limiter", "audio-effect"}, "Fx|Dynamics"},
        {{"instrument", "synthesizer", "mono"}, "Instrument|Synth"},
        // What a plug-in can process is no claim that it processes nothing else.
        {{"audio-effect", "mono", "stereo", "surround", "ambisonic"}, "Fx|Ambisonics"},
        {{"reverb", "delay"}, "Reverb|Delay"},
        {{"something-new"}, ""},
        {{}, ""},
    };
    for (const Case& c : cases) {
        std::vector<const char*> list = c.features;
        list.push_back(nullptr);
        char out[128];
        subCategoriesFor(list.data(), out, sizeof out);
        EXPECT_STREQ(out, c.expected);
    }
    const char* many[] = {"audio-effect", "transient-shaper", "stereo", nullptr};
    char small[11];
    subCategoriesFor(many, small, sizeof small);
    EXPECT_STREQ(small, "Fx") << "cut at a whole entry";
    subCategoriesFor(nullptr, small, sizeof small);
    EXPECT_STREQ(small, "");
}

TEST(Vst3Text, ConversionsCutCleanly) {
    char16 wide[8];
    copyUtf8ToUtf16(wide, 8, "Gain \xC3\xA4 \xF0\x9F\x8E\xB5"); // "Gain ä 🎵"
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"Gain ä ") << "no half surrogate pair";
    copyUtf8ToUtf16(wide, 8, "a\xFF" "b");
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(wide)), u"a\uFFFDb");
    char16 pair[] = u"x\U0001F3B5";
    char narrow[16];
    ASSERT_TRUE(copyUtf16ToUtf8(narrow, sizeof narrow, pair));
    EXPECT_STREQ(narrow, "x\xF0\x9F\x8E\xB5");
    EXPECT_FALSE(copyUtf16ToUtf8(narrow, 3, pair));
    EXPECT_STREQ(narrow, "");
    EXPECT_FALSE(copyUtf16ToUtf8(narrow, sizeof narrow, nullptr));
    char8 field[4];
    copyUtf8(field, sizeof field, "a\xC3\xA4\xC3\xA4");
    EXPECT_STREQ(field, "a\xC3\xA4") << "a cut never splits a sequence";
}

ParamEntry entry(double min, double max, bool stepped) {
    ParamEntry p;
    p.info.min_value = min;
    p.info.max_value = max;
    p.info.flags = stepped ? CLAP_PARAM_IS_STEPPED : 0;
    p.stepCount = stepped ? static_cast<int32>(std::round(max - min)) : 0;
    return p;
}

TEST(Vst3ParamTable, SteppedValuesMoveInWholeSteps) {
    const ParamEntry mode = entry(1, 4, true); // 3 steps
    const std::pair<double, double> toPlainCases[] = {{0.0, 1}, {0.24, 1}, {0.25, 2}, {0.5, 3},
                                                      {0.74, 3}, {0.75, 4}, {1.0, 4}, {-1, 1}, {NAN, 1}};
    for (const auto& [n, plain] : toPlainCases) EXPECT_EQ(toPlain(mode, n), plain) << n;
    for (double plain = 1; plain <= 4; ++plain) EXPECT_EQ(toPlain(mode, toNormalized(mode, plain)), plain);
    EXPECT_DOUBLE_EQ(toNormalized(mode, 2.4), 1.0 / 3);
    const ParamEntry level = entry(-100, 100, false);
    EXPECT_EQ(toPlain(level, 0.5), 0.0);
    EXPECT_EQ(toNormalized(level, 250), 1.0);
    const ParamEntry flat = entry(3, 3, false);
    EXPECT_EQ(toNormalized(flat, 3), 0.0);
    EXPECT_EQ(toPlain(flat, 0.7), 3.0);
}

// A table for the merge test, read from a two-parameter CLAP params table.
struct TwoParams {
    static uint32_t count(const clap_plugin*) { return 2; }
    static bool info(const clap_plugin*, uint32_t i, clap_param_info* out) {
        *out = clap_param_info{};
        out->id = i == 0 ? 7 : 9;
        out->max_value = 1;
        return i < 2;
    }
};

TEST(Vst3ParamChangeEvents, PointsOfAllQueuesInTimeOrder) {
    const clap_plugin_params params{TwoParams::count, TwoParams::info, nullptr, nullptr, nullptr, nullptr};
    clap_plugin plugin{};
    ParamTable table;
    table.load(&plugin, &params);
    ASSERT_EQ(table.size(), 2u);
    ParamChangeEvents events;
    events.reserve(16, 4);
    ParamChanges changes;
    changes.add(7, 0, 0.1);
    changes.add(7, 100, 0.2);
    changes.add(7, 900, 0.3);  // beyond the block
    changes.add(9, -5, 0.4);   // before it
    changes.add(9, 50, NAN);   // unusable
    changes.add(9, 100, 1.5);  // out of range
    changes.add(44, 10, 0.5);  // unknown
    events.build(&changes, table, 256, nullptr);
    const clap_input_events* list = events.list();
    struct Expect {
        uint32_t time;
        clap_id id;
        double value;
    };
    const Expect expected[] = {{0, 7, 0.1}, {0, 9, 0.4}, {100, 7, 0.2}, {100, 9, 1.0}, {255, 7, 0.3}};
    ASSERT_EQ(list->size(list), 5u);
    for (uint32_t i = 0; i < 5; ++i) {
        const auto* e = reinterpret_cast<const clap_event_param_value*>(list->get(list, i));
        EXPECT_EQ(e->header.time, expected[i].time) << i;
        EXPECT_EQ(e->param_id, expected[i].id) << i;
        EXPECT_DOUBLE_EQ(e->value, expected[i].value) << i;
        EXPECT_EQ(e->header.type, CLAP_EVENT_PARAM_VALUE);
    }
    EXPECT_EQ(list->get(list, 5), nullptr);

    // Skipped parameters, a full store and a queue that goes back in time.
    const std::uint8_t skip[] = {1, 0};
    events.build(&changes, table, 256, skip);
    EXPECT_EQ(list->size(list), 2u);
    ParamChangeEvents small;
    small.reserve(2, 4);
    small.build(&changes, table, 256, nullptr);
    EXPECT_EQ(small.list()->size(small.list()), 2u);
    ParamChanges backwards;
    backwards.add(7, 200, 0.1);
    backwards.add(7, 20, 0.2);
    events.build(&backwards, table, 256, nullptr);
    ASSERT_EQ(list->size(list), 2u);
    EXPECT_LE(list->get(list, 0)->time, list->get(list, 1)->time);
    events.build(nullptr, table, 256, nullptr);
    EXPECT_EQ(list->size(list), 0u);
}

TEST(Vst3SpscQueue, HoldsOneLessThanItsSlotsInOrder) {
    SpscQueue<int, 4> q;
    EXPECT_TRUE(q.push(1));
    EXPECT_TRUE(q.push(2));
    EXPECT_TRUE(q.push(3));
    EXPECT_FALSE(q.push(4));
    int v = 0;
    for (int expected : {1, 2, 3}) {
        ASSERT_TRUE(q.pop(v));
        EXPECT_EQ(v, expected);
    }
    EXPECT_FALSE(q.pop(v));
}

TEST(Vst3StateStreams, ShortAndFailingTransfers) {
    std::string text;
    MemoryStream oneByOne("kit-state 1\nattack=60\n");
    oneByOne.maxRead = 1;
    ASSERT_TRUE(readWhole(&oneByOne, text));
    EXPECT_EQ(text, "kit-state 1\nattack=60\n");
    MemoryStream failing("abcdef");
    failing.failAt = 3;
    EXPECT_FALSE(readWhole(&failing, text));
    MemoryStream big(std::string(100, 'x'));
    EXPECT_FALSE(readWhole(&big, text, 50));
    EXPECT_FALSE(readWhole(nullptr, text));

    MemoryStream sink;
    sink.maxWrite = 2;
    HostOutput out(&sink);
    EXPECT_EQ(out.stream()->write(out.stream(), "hello", 5), 5);
    EXPECT_EQ(sink.data, "hello");
    sink.failAt = 6;
    EXPECT_EQ(out.stream()->write(out.stream(), "world", 5), -1);
    EXPECT_TRUE(out.failed());
    EXPECT_EQ(out.stream()->write(out.stream(), "x", 1), -1) << "a failed stream stays failed";

    const std::string held = "abc";
    MemoryInput in(held);
    char buf[2];
    EXPECT_EQ(in.stream()->read(in.stream(), buf, 2), 2);
    EXPECT_EQ(in.stream()->read(in.stream(), buf, 2), 1);
    EXPECT_EQ(in.stream()->read(in.stream(), buf, 2), 0);
}

} // namespace
} // namespace kit::test::vst3
