#include <gtest/gtest.h>

#include <string>

#include "kit/history/History.h"

namespace {

kit::Snapshot step(const std::string& text, kit::TextList texts = {}, const kit::Snapshot* base = nullptr) {
    return kit::Snapshot{text, kit::shareTexts(texts, base), ""};
}

TEST(Snapshot, SharesEqualValuesWithTheBaseOnly) {
    const kit::Snapshot base = step("t\n", {{"a", "one"}, {"b", "two"}});
    const kit::Snapshot next = step("t\n", {{"a", "one"}, {"b", "zwei"}, {"c", "one"}}, &base);
    EXPECT_EQ(next.texts[0].value, base.texts[0].value);
    EXPECT_NE(next.texts[1].value, base.texts[1].value);
    EXPECT_NE(next.texts[2].value, base.texts[0].value); // same bytes, other name
    EXPECT_TRUE(kit::sameTexts(base.texts, step("x", {{"a", "one"}, {"b", "two"}}).texts));
    EXPECT_FALSE(kit::sameTexts(base.texts, step("x", {{"b", "two"}, {"a", "one"}}).texts));
    EXPECT_FALSE(kit::sameTexts(base.texts, step("x", {{"a", "one"}}).texts));
}

TEST(Snapshot, TextFormRoundTripsEntriesWithLineFeeds) {
    const kit::Snapshot s = step("kit-state 1\ng=1\n", {{"doc", "a\\b\nc"}, {"", "x=y"}});
    const std::string text = kit::snapshotToText(s);
    EXPECT_EQ(text, "kit-state 1\ng=1\ntext.doc=a\\\\b\\nc\ntext.=x=y\n");
    const kit::Snapshot back = kit::snapshotFromText(text, &s);
    EXPECT_EQ(back.text, s.text);
    ASSERT_EQ(back.texts.size(), 2u);
    EXPECT_EQ(back.texts[0].name, "doc");
    EXPECT_EQ(back.texts[0].value, s.texts[0].value); // shared with the base
    EXPECT_EQ(*back.texts[1].value, "x=y");
    EXPECT_TRUE(back.name.empty());
}

TEST(Snapshot, FromTextKeepsOtherLinesAsTheyAre) {
    const kit::Snapshot s = kit::snapshotFromText("h\n\ntext.nokey\ntext.k=v\r\nlast", nullptr);
    EXPECT_EQ(s.text, "h\n\ntext.nokey\nlast\n");
    ASSERT_EQ(s.texts.size(), 1u);
    EXPECT_EQ(*s.texts[0].value, "v\r");
}

TEST(History, KeepsTheNewest64Steps) {
    kit::History h;
    for (int i = 0; i < 65; ++i) h.push(step(std::to_string(i)));
    EXPECT_EQ(h.undoCount(), 64u);
    int undos = 0;
    while (auto s = h.takeUndo(step("cur"))) {
        EXPECT_EQ(s->text, std::to_string(64 - undos));
        ++undos;
    }
    EXPECT_EQ(undos, 64);
    EXPECT_EQ(h.redoCount(), 64u);
}

TEST(History, RedoSurvivesUndoAndRedoButNotANewStep) {
    kit::History h;
    h.push(step("a"));
    h.push(step("b"));
    auto u = h.takeUndo(step("c"));
    ASSERT_TRUE(u);
    EXPECT_EQ(u->text, "b");
    auto r = h.takeRedo(step("b"));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->text, "c");
    EXPECT_EQ(h.undoCount(), 2u);
    ASSERT_TRUE(h.takeUndo(step("c")));
    EXPECT_EQ(h.redoCount(), 1u);
    h.push(step("d"));
    EXPECT_EQ(h.redoCount(), 0u);
    EXPECT_FALSE(h.takeRedo(step("x")));
    EXPECT_EQ(h.undoCount(), 2u); // nothing appended by a failed redo
}

TEST(History, SharedValuesCountOnce) {
    const std::string big(5 << 20, 'x');
    kit::History h;
    kit::Snapshot prev = step("p0", {{"doc", big}});
    h.push(prev);
    for (int i = 1; i < 64; ++i) {
        kit::Snapshot next = step("p" + std::to_string(i), {{"doc", big}}, &prev);
        h.push(next);
        prev = next;
    }
    EXPECT_EQ(h.undoCount(), 64u);
    std::size_t expected = big.size();
    for (int i = 0; i < 64; ++i) expected += ("p" + std::to_string(i)).size() + 3;
    EXPECT_EQ(h.cost(), expected);
}

TEST(History, CostAboveTheBudgetDropsOldestButNeverTheNewest) {
    kit::History h(100);
    h.push(step(std::string(40, 'a')));
    h.push(step(std::string(40, 'b')));
    EXPECT_EQ(h.undoCount(), 2u);
    h.push(step(std::string(40, 'c')));
    EXPECT_EQ(h.undoCount(), 2u);
    EXPECT_EQ(h.cost(), 80u);
    h.push(step(std::string(500, 'd')));
    EXPECT_EQ(h.undoCount(), 1u);
    EXPECT_EQ(h.cost(), 500u);
}

TEST(History, AValueSharedOnlyWithAnOlderButOneStepCountsAgain) {
    kit::History h;
    const kit::Snapshot a = step("", {{"v", "12345"}});
    const kit::Snapshot b = step("", {{"v", "678"}}, &a);
    kit::Snapshot c = step("", {{"v", "12345"}}, &b);
    c.texts[0].value = a.texts[0].value; // the same object two steps back
    h.push(a);
    h.push(b);
    h.push(c);
    EXPECT_EQ(h.cost(), (1u + 5) + (1 + 3) + (1 + 5));
}

} // namespace
