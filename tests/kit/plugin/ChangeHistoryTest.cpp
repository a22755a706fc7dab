// The history alone, around a fake setting: a value standing for the parameter lines and one
// product text; every restore is logged as "left>taken".
#include <gtest/gtest.h>

#include <string>

#include "kit/plugin/ChangeHistory.h"

namespace {

using kit::Snapshot;

class FakeSetting final : public kit::ChangeHistory::Setting {
public:
    Snapshot capture(const Snapshot* base) const override { return {value, kit::shareTexts({{"doc", doc}}, base), ""}; }
    void restore(const Snapshot& s, const Snapshot& current) override {
        // Logged from the two snapshots before value is overwritten. Going from "c" to "a" appends
        // "c>a " with its trailing space, which the expected strings carry too.
        restores += current.text + ">" + s.text + " ";
        value = s.text;
        // at(0) relies on capture having put one text, "doc", into the snapshot; an empty list
        // would throw.
        doc = kit::plainTexts(s.texts).at(0).value;
    }

    std::string value = "a";
    std::string doc;
    std::string restores;
};

struct Rig {
    // The history is built on this object, so it must be declared first: members are initialised
    // in this order.
    FakeSetting setting;
    kit::ChangeHistory history{setting};

    void change(const char* value) {
        history.beginChange();
        setting.value = value;
        history.endChange();
    }
};

TEST(ChangeHistory, OnlyAnOutermostBracketThatChangedTheSettingRecordsAStep) {
    struct Case {
        const char* what;
        void (*act)(Rig&);
        std::size_t live;
        std::size_t other;
        const char* restores;
        const char* value;
    };
    const Case cases[] = {
        {"nested brackets make one step, back to where the outer began", [](Rig& r) {
             // The outer bracket opens at "a". The inner change to "c" closes first and records
             // nothing, so the single step made at the outer end leads from "c" straight back to
             // "a", skipping "b".
             r.history.beginChange();
             r.setting.value = "b";
             r.change("c");
             EXPECT_EQ(r.history.live().undoCount(), 0u);
             r.history.endChange();
             EXPECT_EQ(r.history.live().undoCount(), 1u);
             r.history.undo();
         }, 0, 0, "c>a ", "a"},
        {"a setting changed and back makes none", [](Rig& r) {
             r.history.beginChange();
             r.setting.value = "b";
             r.setting.value = "a";
             r.history.endChange();
         }, 0, 0, "", "a"},
        {"undo and redo inside brackets record none", [](Rig& r) {
             r.change("b");
             r.history.beginChange();
             r.setting.value = "c";
             // The undo goes to "a", where the recorded step began. The unrecorded "c" it leaves
             // is what the redo brings back, not "b".
             r.history.undo();
             r.history.endChange();
             r.history.beginChange();
             r.history.redo();
             r.history.endChange();
         }, 1, 0, "c>a a>c ", "c"},
        {"undo and redo with nothing to take restore nothing", [](Rig& r) {
             r.history.undo();
             r.history.redo();
         }, 0, 0, "", "a"},
        {"switching and copying inside brackets record none", [](Rig& r) {
             r.change("b");
             r.history.beginChange();
             r.history.switchAB(); // no other slot yet: the setting stays
             r.history.endChange();
             r.history.beginChange();
             // The copy counts as a step of the other slot, which then has two: the change to "b"
             // made before the switch, and this one.
             r.history.copyToOther();
             r.history.endChange();
         }, 0, 2, "", "b"},
        {"switching back restores the other slot", [](Rig& r) {
             r.change("b");
             r.history.switchAB();
             r.change("c");
             r.history.switchAB();
         }, 1, 1, "c>b ", "b"},
        {"closing without an open bracket", [](Rig& r) {
             r.history.endChange();
             r.history.endAllChanges();
         }, 0, 0, "", "a"},
    };
    for (const Case& c : cases) {
        Rig r;
        c.act(r);
        EXPECT_EQ(r.history.live().undoCount(), c.live) << c.what;
        EXPECT_EQ(r.history.other().undoCount(), c.other) << c.what;
        EXPECT_EQ(r.setting.restores, c.restores) << c.what;
        EXPECT_EQ(r.setting.value, c.value) << c.what;
        // Holds after the unmatched closings too: the depth stays at zero instead of wrapping
        // below it.
        EXPECT_EQ(r.history.changeDepth(), 0u) << c.what;
    }
}

} // namespace
