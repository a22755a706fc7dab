/*
 * Checks the factory presets from three sides: that callers share a single table, that sample
 * names and texts match character for character, and that the texts, read back into a parameter
 * set, give the expected values. The tests address presets by index, so their order is part of
 * what is checked: moving or inserting one means moving the expected rows with it.
 */
#include <gtest/gtest.h>

#include <thread>

#include "kit/state/StateText.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterPresets.h"
#include "product/snapter/SnapterWithoutEditor.h"

namespace {

TEST(SnapterPresets, SixteenBuiltOnceAndShared) {
    std::span<const kit::FactoryPreset> a, b;
    // Two threads ask at once, so if nothing in the process has used the presets yet, they can
    // race to build the table. Each writes its own span, and the spans are read after both joins,
    // so the test itself needs no lock.
    std::thread t1([&] { a = ozr::snapterFactoryPresets(); });
    std::thread t2([&] { b = ozr::snapterFactoryPresets(); });
    t1.join();
    t2.join();
    EXPECT_EQ(a.size(), 16u);
    EXPECT_EQ(a.data(), b.data());
    ozr::Snapter one(nullptr, ozr::kSnapterWithoutEditor);
    ozr::Snapter two(nullptr, ozr::kSnapterWithoutEditor);
    // Equal data pointers show that both instances hand out the shared table rather than copies
    // with the same content.
    EXPECT_EQ(one.factoryPresets().data(), a.data());
    EXPECT_EQ(two.factoryPresets().data(), a.data());
}

TEST(SnapterPresets, TextsAreFormattedExactly) {
    const auto presets = ozr::snapterFactoryPresets();
    EXPECT_EQ(presets[0].name, "Tight Kick");
    EXPECT_EQ(presets[0].category, "Kick");
    EXPECT_EQ(presets[0].text,
              "kit-state 1\nattack=40\nsustain=-50\nspeed=25\nclip=1\nmix=100\ndelta=0\nlookahead=0\n");
    EXPECT_EQ(presets[5].name, "Rim Bite");
    EXPECT_EQ(presets[5].text, "kit-state 1\nattack=80\nsustain=-40\nspeed=5\nclip=1\nmix=100\ndelta=0\nlookahead=1\n");
    EXPECT_EQ(presets[15].name, "Piano Bloom");
    EXPECT_EQ(presets[15].category, "Instrument");
}

TEST(SnapterPresets, EveryTextParsesBackToItsRow) {
    // Mix and Delta have no column because the loop expects 100 and 0 for every preset. Row 5,
    // {80, -40, 5, 1, 1}, is Rim Bite, whose text is spelled out in the test above.
    const struct {
        double attack, sustain, speed, clip, lookahead;
    } rows[] = {
        {40, -50, 25, 1, 0}, {70, 0, 15, 1, 1},   {10, 45, 45, 0, 0},   {60, -20, 15, 1, 0},
        {20, 40, 30, 0, 0},  {80, -40, 5, 1, 1},  {-50, 10, 0, 0, 0},   {40, -40, 0, 0, 0},
        {-30, 20, 15, 0, 0}, {0, 60, 40, 0, 0},   {10, -70, 30, 0, 0},  {45, -10, 25, 1, 0},
        {50, -30, 40, 0, 0}, {35, -15, 75, 1, 0}, {-35, 25, 60, 0, 0},  {-20, 40, 70, 0, 0},
    };
    const auto presets = ozr::snapterFactoryPresets();
    // Has to stop the test on a mismatch, since the loop uses the preset index to read rows.
    ASSERT_EQ(presets.size(), std::size(rows));
    for (std::size_t i = 0; i < presets.size(); ++i) {
        kit::ParamSet params(ozr::kSnapterParams.data(), ozr::kSnapterParams.size());
        // Without this, a parameter that the reader left untouched could pass by already holding
        // its expected value, as Delta would with 0.
        for (std::uint32_t id = 0; id < ozr::kSnapterParamCount; ++id) params.setValue(id, 7); // not a default
        kit::NumberList numbers;
        kit::TextList texts;
        ASSERT_TRUE(kit::readStateText(presets[i].text, params, numbers, &texts)) << presets[i].name;
        EXPECT_TRUE(numbers.empty());
        EXPECT_TRUE(texts.empty());
        // Exact comparison of doubles works here because the expected values are whole numbers.
        EXPECT_EQ(params.getValue(ozr::kAttack), rows[i].attack) << presets[i].name;
        EXPECT_EQ(params.getValue(ozr::kSustain), rows[i].sustain) << presets[i].name;
        EXPECT_EQ(params.getValue(ozr::kSpeed), rows[i].speed) << presets[i].name;
        EXPECT_EQ(params.getValue(ozr::kClip), rows[i].clip) << presets[i].name;
        EXPECT_EQ(params.getValue(ozr::kMix), 100.0) << presets[i].name;
        EXPECT_EQ(params.getValue(ozr::kDelta), 0.0) << presets[i].name;
        EXPECT_EQ(params.getValue(ozr::kLookahead), rows[i].lookahead) << presets[i].name;
    }
}

} // namespace
