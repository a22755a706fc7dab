/*
 * Checks undo, redo and the A/B slots of a product's change history. Edits made between
 * beginChange and the closing call, or within one gesture, become at most one step, recorded when
 * the outermost bracket closes and only if the setting then differs. Each slot has its own steps:
 * live() is the one being edited, other() the parked one, and switchAB exchanges them. The tests
 * run such sequences on a fresh product and then read the step counts, the values and the bracket
 * depth.
 */
#include <gtest/gtest.h>

#include <string>

#include "tests/kit/support/TestProduct.h"

using kit::test::kGain;
using kit::test::kLatency;
using kit::test::kToggle;
using kit::test::TestProduct;

namespace {

double gain(const TestProduct& p) { return p.params().getValue(kGain); }

// One press-drag-release of the editor that moves the gain through the given values.
void drag(TestProduct& p, std::initializer_list<double> values) {
    // The history's bracket goes around the gesture, so the gesture's end does not record yet; the
    // step is made by endAllChanges.
    p.history().beginChange();
    p.edits().beginGesture(kGain);
    for (const double v : values) p.edits().setParameter(kGain, v);
    p.edits().endGesture(kGain);
    p.history().endAllChanges();
}

TEST(PluginHistory, BracketCases) {
    struct Case {
        // Printed with a failed check, to tell which row it came from.
        const char* what;
        // Only a lambda without captures converts to this pointer, so a row works on nothing but
        // the product it is given.
        void (*act)(TestProduct&);
        // Undo steps expected in the live slot once the row has run.
        std::size_t steps;
    };
    const Case cases[] = {
        {"drag and back records nothing", [](TestProduct& p) { drag(p, {1.5, 0.2, 1.0}); }, 0},
        {"one drag is one step", [](TestProduct& p) { drag(p, {1.5, 1.7}); }, 1},
        {"two parameters in one bracket", [](TestProduct& p) {
             // setParameter outside a bracket records no step, so the bracket is what turns these
             // two edits into one.
             p.history().beginChange();
             p.edits().setParameter(kGain, 0.5);
             p.edits().setParameter(kToggle, 1);
             p.history().endAllChanges();
         }, 1},
        {"nested gestures close with the outer bracket", [](TestProduct& p) {
             p.history().beginChange();
             p.edits().beginGesture(kGain);
             p.edits().setParameter(kGain, 0.5);
             p.edits().endGesture(kGain);
             // The gesture has ended, but the outer bracket is still open, so nothing may be
             // recorded yet.
             EXPECT_EQ(p.history().live().undoCount(), 0u);
             p.edits().beginGesture(kToggle);
             p.edits().setParameter(kToggle, 1);
             p.edits().endGesture(kToggle);
             p.history().endAllChanges();
         }, 1},
        {"gesture alone is a bracket", [](TestProduct& p) {
             p.edits().beginGesture(kGain);
             p.edits().setParameter(kGain, 0.5);
             p.edits().endGesture(kGain);
         }, 1},
        {"typed value is one step", [](TestProduct& p) { EXPECT_TRUE(p.edits().setParameterFromText(kGain, "0.25")); }, 1},
        {"typed value that does not parse", [](TestProduct& p) { EXPECT_FALSE(p.edits().setParameterFromText(kGain, "x")); }, 0},
        {"undo while a drag is held", [](TestProduct& p) {
             // Leaves one step, from 1.0 to 0.5. The undo during the next press drops the
             // unfinished 1.9 and takes that step back as well, so the gain lands on 1.0 and not
             // on 0.5, and closing the bracket records nothing.
             drag(p, {0.5});
             p.history().beginChange();
             p.edits().setParameter(kGain, 1.9);
             p.history().undo();
             p.history().endAllChanges();
             EXPECT_EQ(gain(p), 1.0);
         }, 0},
        {"A/B and Copy inside a press record nothing", [](TestProduct& p) {
             p.history().beginChange();
             p.history().switchAB();
             p.history().endAllChanges();
             p.history().beginChange();
             p.history().copyToOther();
             p.history().endAllChanges();
         }, 0},
        {"a closing bracket without an open one", [](TestProduct& p) {
             // With no bracket open, each closing call must be harmless and leave the depth at
             // zero.
             p.history().endChange();
             p.history().endAllChanges();
             p.edits().endGesture(kGain);
             EXPECT_EQ(p.history().changeDepth(), 0u);
         }, 0},
        {"product text change alone is a step", [](TestProduct& p) {
             p.history().beginChange();
             // No parameter is touched here: the product's texts count as part of the setting, so
             // their difference alone makes the step.
             p.texts = {{"doc", "new"}};
             p.history().endChange();
         }, 1},
        {"host automation makes no step", [](TestProduct& p) { p.params().setValue(kGain, 0.1); }, 0},
        {"65 changes keep 64", [](TestProduct& p) {
             // The values run from 0.025 to 1.625, and each differs from the one before, so there
             // are 65 real changes and the 64 left show the limit.
             for (int i = 1; i <= 65; ++i) drag(p, {i / 40.0});
         }, 64},
    };
    for (const Case& c : cases) {
        // Each row starts from a new product with the gain at 1.0, so rows cannot influence one
        // another.
        TestProduct p;
        c.act(p);
        EXPECT_EQ(p.history().live().undoCount(), c.steps) << c.what;
        // Whatever a row opened must be closed again, even when no step came of it.
        EXPECT_EQ(p.history().changeDepth(), 0u) << c.what;
    }
}

TEST(PluginHistory, TwoParametersUndoTogether) {
    TestProduct p;
    p.history().beginChange();
    p.edits().setParameter(kGain, 0.5);
    p.edits().setParameter(kLatency, 100);
    p.history().endAllChanges();
    // One undo must bring back both starting values, since the bracket made the two edits a single
    // step.
    p.history().undo();
    EXPECT_EQ(gain(p), 1.0);
    EXPECT_EQ(p.params().getValue(kLatency), 0.0);
    p.history().redo();
    EXPECT_EQ(gain(p), 0.5);
    EXPECT_EQ(p.params().getValue(kLatency), 100.0);
}

TEST(PluginHistory, RedoIsKeptByUndoAndEmptiedByANewChange) {
    TestProduct p;
    drag(p, {0.5});
    drag(p, {0.7});
    // The drags went from 1.0 to 0.5 to 0.7, so two undos reach the start and leave two steps to
    // redo.
    p.history().undo();
    p.history().undo();
    EXPECT_EQ(gain(p), 1.0);
    EXPECT_EQ(p.history().live().redoCount(), 2u);
    // Redo moves one step at a time: it stops at 0.5 and keeps the step to 0.7.
    p.history().redo();
    EXPECT_EQ(gain(p), 0.5);
    EXPECT_EQ(p.history().live().redoCount(), 1u);
    p.history().undo();
    EXPECT_EQ(p.history().live().redoCount(), 2u);
    // A new change from 1.0 drops the redo steps to 0.5 and 0.7, so the later undo returns to 1.0.
    drag(p, {1.2});
    EXPECT_EQ(p.history().live().redoCount(), 0u);
    p.history().redo(); // nothing to redo
    EXPECT_EQ(gain(p), 1.2);
    p.history().undo();
    EXPECT_EQ(gain(p), 1.0);
    p.history().undo(); // nothing to undo
    EXPECT_EQ(gain(p), 1.0);
}

TEST(PluginHistory, LoadStateEmptiesBothHistories) {
    TestProduct p;
    // Up to the load, this fills everything the load has to clear: an undo step in the parked
    // slot, a redo step in the live one and a bracket that is still open.
    drag(p, {0.5});
    p.history().switchAB();
    drag(p, {0.6});
    p.history().undo();
    p.history().beginChange();
    p.edits().setParameter(kGain, 1.1);
    ASSERT_TRUE(p.loadState(p.saveState()));
    EXPECT_EQ(p.history().live().undoCount(), 0u);
    EXPECT_EQ(p.history().live().redoCount(), 0u);
    EXPECT_EQ(p.history().other().undoCount(), 0u);
    EXPECT_EQ(p.history().changeDepth(), 0u);
    p.history().endAllChanges(); // the dropped bracket records nothing
    EXPECT_EQ(p.history().live().undoCount(), 0u);
    // The saved text carries the slots, so the load empties their steps but keeps which slot is
    // live and that the other exists.
    EXPECT_TRUE(p.history().slotBIsLive()); // from kit.ab
    EXPECT_TRUE(p.history().otherSlot());
}

TEST(PluginHistory, FirstABPressParksTheHistory) {
    TestProduct p;
    drag(p, {0.5});
    drag(p, {0.6});
    p.history().switchAB();
    EXPECT_EQ(gain(p), 0.6); // nothing audible changes
    EXPECT_TRUE(p.history().slotBIsLive());
    EXPECT_EQ(p.history().live().undoCount(), 0u);
    // Both steps stay with the slot that was left; the new live slot starts with none.
    EXPECT_EQ(p.history().other().undoCount(), 2u);
    drag(p, {1.8});
    p.history().switchAB();
    EXPECT_FALSE(p.history().slotBIsLive());
    EXPECT_EQ(gain(p), 0.6);
    EXPECT_EQ(p.history().live().undoCount(), 2u);
    // Undo acts on the live slot alone: this one goes back to 0.5, while the parked slot keeps 1.8
    // and its own step.
    p.history().undo();
    EXPECT_EQ(gain(p), 0.5);
    p.history().switchAB();
    EXPECT_EQ(gain(p), 1.8);
    EXPECT_EQ(p.history().live().undoCount(), 1u);
}

TEST(PluginHistory, CopyTwicePushesThePreviousOther) {
    TestProduct p;
    p.edits().setParameter(kGain, 0.4);
    // The other slot is still empty, so the first copy has nothing to keep and makes no step
    // there.
    p.history().copyToOther();
    ASSERT_TRUE(p.history().otherSlot());
    EXPECT_EQ(p.history().other().undoCount(), 0u);
    EXPECT_FALSE(p.history().slotBIsLive());
    p.edits().setParameter(kGain, 0.8);
    // This copy replaces 0.4 with 0.8 in the other slot, and the replaced 0.4 becomes that slot's
    // undo step.
    p.history().copyToOther();
    EXPECT_EQ(p.history().other().undoCount(), 1u);
    p.history().switchAB();
    EXPECT_EQ(gain(p), 0.8);
    p.history().undo();
    EXPECT_EQ(gain(p), 0.4); // the slot's setting from before the copy
}

TEST(PluginHistory, RestoringEqualTextsDoesNotCallLoadTexts) {
    TestProduct p;
    p.texts = {{"doc", "a"}};
    drag(p, {0.5});
    p.history().undo();
    p.history().redo();
    // The drag left the text at "a", so undo and redo restore the gain without handing texts to
    // the product.
    EXPECT_EQ(p.loadTextsCalls, 0);
    p.history().beginChange();
    p.texts = {{"doc", "b"}};
    p.history().endChange();
    p.history().undo();
    EXPECT_EQ(p.loadTextsCalls, 1);
    ASSERT_EQ(p.texts.size(), 1u);
    EXPECT_EQ(p.texts[0].value, "a");
}

TEST(PluginHistory, AnUnchangedBigTextCostsOnceAcross64Steps) {
    TestProduct p;
    p.texts = {{"doc", std::string(6 << 20, 'q')}};
    // 70 drags go past the limit of 64, so old steps are dropped as well while the text stays the
    // same.
    for (int i = 1; i <= 70; ++i) drag(p, {i / 50.0});
    EXPECT_EQ(p.history().live().undoCount(), 64u);
    const std::size_t text = p.capture().text.size();
    // The bound allows the big text once, plus a short parameter text and a little more for each
    // of 64 steps. A second copy would add 6291456 bytes and break it, so the steps must share the
    // value.
    EXPECT_LT(p.history().live().cost(), (6u << 20) + 64 * (text + 3 + 8));
    EXPECT_GE(p.history().live().cost(), (6u << 20));
}

} // namespace
