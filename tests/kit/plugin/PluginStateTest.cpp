#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>

#include "kit/state/TextEscape.h"
#include "tests/host/TestHost.h"
#include "tests/kit/support/TestProduct.h"

using kit::test::TestProduct;

namespace {

TEST(PluginState, HeaderAloneChangesNothingButResetsTheSlots) {
    TestProduct p;
    p.edits().setParameter(kit::test::kGain, 1.5);
    p.editorFrame().setZoom(2.0);
    p.history().beginChange();
    p.edits().setParameter(kit::test::kGain, 0.5);
    p.history().endChange();
    p.history().switchAB();
    ASSERT_TRUE(p.history().otherSlot());
    EXPECT_TRUE(p.loadState("kit-state 1"));
    EXPECT_EQ(p.params().getValue(kit::test::kGain), 0.5);
    EXPECT_EQ(p.editorFrame().editorSettings().zoom, 2.0);
    EXPECT_FALSE(p.history().otherSlot());
    EXPECT_FALSE(p.history().slotBIsLive());
    EXPECT_EQ(p.history().live().undoCount(), 0u);
    EXPECT_EQ(p.history().other().undoCount(), 0u);
}

TEST(PluginState, RefusedTextsChangeNothing) {
    TestProduct p;
    p.edits().setParameter(kit::test::kGain, 1.5);
    p.history().switchAB();
    EXPECT_FALSE(p.loadState("kit-state 2\ngain=0\n"));
    EXPECT_FALSE(p.loadState(""));
    EXPECT_EQ(p.params().getValue(kit::test::kGain), 1.5);
    EXPECT_TRUE(p.history().otherSlot());
    EXPECT_EQ(p.loadTextsCalls, 0);
}

TEST(PluginState, NotANumberNeitherReachesAParameterNorTheZoom) {
    TestProduct p;
    p.editorFrame().setZoom(1.5);
    ASSERT_TRUE(p.loadState("kit-state 1\ngain=nan\nui.zoom=nan\nui.glow=NaN\nui.trails=-nan\n"));
    EXPECT_EQ(p.params().getValue(kit::test::kGain), 1.0);
    EXPECT_EQ(p.editorFrame().editorSettings().zoom, 1.5);
    EXPECT_EQ(p.editorFrame().editorSettings().stage.glow, 0.0f);
    EXPECT_EQ(p.editorFrame().editorSettings().stage.trails, 0.0f);
}

TEST(PluginState, EditorSettingsLoadToTheirLimitsAndLevels) {
    const struct {
        const char* line;
        double zoom;
        float glow;
        float trails;
    } cases[] = {
        {"ui.zoom=7", 3.0, 0.5f, 0.2f},   {"ui.zoom=0.1", 0.5, 0.5f, 0.2f},  {"ui.zoom=-inf", 0.5, 0.5f, 0.2f},
        {"ui.trails=0.5", 1.0, 0.5f, 0.7f}, {"ui.glow=0.75", 1.0, 0.5f, 0.2f}, {"ui.glow=0.25", 1.0, 0.0f, 0.2f},
        {"ui.glow=9", 1.0, 1.0f, 0.2f},
    };
    for (const auto& c : cases) {
        TestProduct p;
        ASSERT_TRUE(p.loadState(std::string("kit-state 1\n") + c.line + "\n"));
        EXPECT_EQ(p.editorFrame().editorSettings().zoom, c.zoom) << c.line;
        EXPECT_EQ(p.editorFrame().editorSettings().stage.glow, c.glow) << c.line;
        EXPECT_EQ(p.editorFrame().editorSettings().stage.trails, c.trails) << c.line;
    }
}

TEST(PluginState, StageLevelsAreWrittenOnlyWhenNotInitial) {
    TestProduct p;
    EXPECT_EQ(p.saveState().find("ui.glow"), std::string::npos);
    p.editorFrame().editorSettings().stage.glow = 1.0f;
    EXPECT_NE(p.saveState().find("ui.glow=1\nui.trails=0.20000000298023224\n"), std::string::npos);
    p.editorFrame().editorSettings().stage.glow = 0.5f;
    p.editorFrame().editorSettings().stage.trails = std::numeric_limits<float>::quiet_NaN();
    EXPECT_NE(p.saveState().find("ui.glow=0.5\nui.trails=nan\n"), std::string::npos);
}

TEST(PluginState, SizeLinesOnlyForResizableProducts) {
    TestProduct fixed;
    EXPECT_EQ(fixed.saveState(), "kit-state 1\ngain=1\nlatency=0\ntoggle=0\nui.zoom=1\n");
    ASSERT_TRUE(fixed.loadState("kit-state 1\nui.width=500\n"));
    EXPECT_EQ(fixed.editorFrame().editorSize().width, 400.0f);

    TestProduct sized(nullptr, true);
    EXPECT_NE(sized.saveState().find("ui.width=400\nui.height=300\n"), std::string::npos);
    ASSERT_TRUE(sized.loadState("kit-state 1\nui.width=500\n"));
    EXPECT_EQ(sized.editorFrame().editorSize().width, 500.0f);
    EXPECT_EQ(sized.editorFrame().editorSize().height, 300.0f);
    sized.editorFrame().setEditorSize(640.0f, 480.0f);
    ASSERT_TRUE(sized.loadState("kit-state 1\nui.height=333.5\n"));
    EXPECT_EQ(sized.editorFrame().editorSize().width, 640.0f);
    EXPECT_EQ(sized.editorFrame().editorSize().height, 333.5f);
}

TEST(PluginState, EntriesReachTheProductHooksAndTheHost) {
    kit::test::TestHost host;
    TestProduct p(host.clapHost());
    ASSERT_TRUE(p.loadState("kit-state 1\nui.zoom=2\nmine=4\nkit.ab=0\ntext.doc=a\\nb\ntext.kit.preset=P\n"
                            "text.kit.other=kit-state 1\\ngain=2\\n\n"));
    ASSERT_EQ(p.receivedNumbers.size(), 3u);
    EXPECT_EQ(p.receivedNumbers[1].key, "mine");
    ASSERT_EQ(p.received.size(), 3u);
    EXPECT_EQ(p.received[0].value, "a\nb");
    EXPECT_EQ(p.received[1].name, "kit.preset");
    EXPECT_EQ(p.received[2].name, "kit.other");
    EXPECT_EQ(p.presets().presetName(), "P");
    EXPECT_EQ(host.rescans, std::vector<uint32_t>{CLAP_PARAM_RESCAN_VALUES});
}

TEST(PluginState, ABEntriesRebuildTheSlots) {
    TestProduct p;
    p.texts = {{"doc", "same"}};
    ASSERT_TRUE(p.loadState("kit-state 1\ngain=0.5\ntext.doc=same\ntext.kit.other=kit-state 1\\ngain=2\\ntext.doc=same\\n\n"));
    ASSERT_TRUE(p.history().otherSlot());
    EXPECT_FALSE(p.history().slotBIsLive());
    EXPECT_EQ(p.history().otherSlot()->text, "kit-state 1\ngain=2\n");
    ASSERT_EQ(p.history().otherSlot()->texts.size(), 1u);
    EXPECT_EQ(*p.history().otherSlot()->texts[0].value, "same");
    p.history().switchAB();
    EXPECT_EQ(p.params().getValue(kit::test::kGain), 2.0);

    ASSERT_TRUE(p.loadState("kit-state 1\nkit.ab=nan\n"));
    EXPECT_TRUE(p.history().slotBIsLive());
    EXPECT_FALSE(p.history().otherSlot());
}

TEST(PluginState, PresetNameStaysWithoutAnEntry) {
    TestProduct p;
    ASSERT_TRUE(p.loadState("kit-state 1\ntext.kit.preset=First\n"));
    ASSERT_TRUE(p.loadState("kit-state 1\ngain=2\n"));
    EXPECT_EQ(p.presets().presetName(), "First");
}

// A preset file may be named with carriage returns only, which the state text drops: its
// name once saved as an empty entry, which cleared the name at the next load, so that saving
// again gave another state.
TEST(PluginState, APresetNameOfCarriageReturnsOnlySettles) {
    TestProduct p;
    p.presets().setPresetName("\r\r");
    const std::string once = p.saveState();
    EXPECT_EQ(once.find("kit.preset"), std::string::npos);
    ASSERT_TRUE(p.loadState(once));
    EXPECT_EQ(p.saveState(), once);
}

TEST(PluginState, ProductTextsCannotInjectLines) {
    TestProduct p;
    p.texts = {{"doc", "x\nlatency=100\ntext.kit.preset=evil"}};
    TestProduct q;
    ASSERT_TRUE(q.loadState(p.saveState()));
    EXPECT_EQ(q.params().getValue(kit::test::kLatency), 0.0);
    EXPECT_TRUE(q.presets().presetName().empty());
    ASSERT_EQ(q.texts.size(), 1u);
    EXPECT_EQ(q.texts[0].value, p.texts[0].value);
}

TEST(PluginState, PresetTextHoldsParametersAndProductTextsOnly) {
    TestProduct p(nullptr, true);
    p.texts = {{"doc", "a\\b"}};
    p.history().switchAB();
    ASSERT_TRUE(p.loadState("kit-state 1\ntext.kit.preset=Name\ntext.doc=a\\\\b\n"));
    EXPECT_EQ(p.presetText(), "kit-state 1\ngain=1\nlatency=0\ntoggle=0\ntext.doc=a\\\\b\n");
}

// Random settings survive save, load into a fresh instance and save again unchanged.
TEST(PluginState, SaveLoadSaveRoundTrips) {
    std::mt19937 rng(1234);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    const std::string alphabet = "ab\\\n=xyz.";
    auto randomText = [&] {
        std::string t;
        const int n = static_cast<int>(rng() % 12);
        for (int i = 0; i < n; ++i) t += alphabet[rng() % alphabet.size()];
        return t;
    };
    for (int round = 0; round < 200; ++round) {
        TestProduct a(nullptr, round % 2 == 0);
        a.edits().setParameter(kit::test::kGain, unit(rng) * 2.0);
        a.edits().setParameter(kit::test::kLatency, unit(rng) * 4800.0);
        a.edits().setParameter(kit::test::kToggle, unit(rng));
        a.editorFrame().setZoom(0.5 + unit(rng) * 2.5);
        a.editorFrame().setEditorSize(static_cast<float>(unit(rng) * 2000.0), static_cast<float>(unit(rng) * 2000.0));
        a.editorFrame().editorSettings().stage.glow = kit::kGlowLevels[rng() % 3];
        a.editorFrame().editorSettings().stage.trails = kit::kTrailsLevels[rng() % 3];
        a.extra = {{"p.n", unit(rng) * 1e6}};
        for (int i = 0, n = static_cast<int>(rng() % 3); i < n; ++i) a.texts.push_back({"t" + std::to_string(i), randomText()});
        if (rng() % 2) {
            a.history().switchAB();
            a.edits().setParameter(kit::test::kGain, unit(rng) * 2.0);
            a.texts.push_back({"late", randomText()});
        }
        const std::string first = a.saveState();
        TestProduct b(nullptr, round % 2 == 0);
        b.extra = a.extra;
        ASSERT_TRUE(b.loadState(first));
        EXPECT_EQ(b.saveState(), first) << first;
        ASSERT_EQ(b.texts.size(), a.texts.size());
        for (std::size_t i = 0; i < a.texts.size(); ++i) EXPECT_EQ(b.texts[i].value, a.texts[i].value);
    }
}

} // namespace
