#include <gtest/gtest.h>

#include "kit/ui/WidgetRoot.h"
#include "tests/kit/ui/RecordingWidget.h"

namespace kit::test {
namespace {

using ui::KeyCode;
using ui::Point;
using ui::Rect;

class WidgetRootTest : public ::testing::Test {
protected:
    WidgetRootTest() { root.reset({400.0f, 300.0f}); }

    RecordingWidget* add(const std::string& name, Rect r) { return root.make<RecordingWidget>(name, r, log); }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    // A knob-like widget whose value field opens on a double-click.
    RecordingWidget* addEditable(const std::string& name, Rect r) {
        RecordingWidget* w = add(name, r);
        w->editable = true;
        w->editArea = r;
        return w;
    }
    void openEdit(RecordingWidget* w) {
        root.pointerPress({w->rect().x + 1, w->rect().y + 1}, false, true);
        ASSERT_EQ(root.editing(), w);
        take();
    }

    ui::WidgetRoot root;
    std::vector<std::string> log;
};

TEST_F(WidgetRootTest, HitTestingIncludesLeftAndTopEdgesOnly) {
    RecordingWidget* w = add("w", {10, 20, 30, 40});
    struct Case {
        Point p;
        bool hit;
    };
    const Case cases[] = {
        {{10, 20}, true},   {{39.9f, 59.9f}, true}, {{40, 30}, false}, {{20, 60}, false},
        {{9.9f, 30}, false}, {{20, 19.9f}, false},  {{25, 40}, true},
    };
    for (const Case& c : cases) EXPECT_EQ(root.widgetAt(c.p) == w, c.hit) << c.p.x << "," << c.p.y;
}

TEST_F(WidgetRootTest, LaterWidgetIsOnTopForPressAndHover) {
    add("below", {0, 0, 100, 100});
    RecordingWidget* above = add("above", {50, 50, 100, 100});
    root.pointerMove({60, 60}, false);
    EXPECT_TRUE(above->hovered());
    root.pointerPress({60, 60}, false, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"above: hover", "above: press 60,60"}));
    EXPECT_TRUE(above->pressed());
}

TEST_F(WidgetRootTest, WidgetWithoutPointerInputIsNeverHoveredOrCapturedButHasHelp) {
    RecordingWidget* under = add("under", {0, 0, 200, 200});
    RecordingWidget* stage = add("stage", {0, 0, 100, 100});
    stage->pointer = false;
    stage->hasHelp = true;
    root.pointerMove({10, 10}, false);
    root.pointerPress({10, 10}, false, false);
    EXPECT_FALSE(stage->hovered());
    EXPECT_EQ(root.captured(), under);
    root.pointerRelease();
    EXPECT_EQ(root.helpWidgetAt({10, 10}), stage);
    root.helpMode = true;
    root.pointerMove({10, 10}, false);
    EXPECT_EQ(root.helpTarget, stage);
}

TEST_F(WidgetRootTest, CaptureSendsEveryDragToThePressedWidgetUntilRelease) {
    RecordingWidget* a = add("a", {0, 0, 50, 50});
    RecordingWidget* b = add("b", {100, 0, 50, 50});
    root.pointerPress({10, 10}, true, false);
    root.pointerMove({120, 10}, false);
    root.pointerMove({-500, 900}, false);
    EXPECT_FALSE(b->hovered());
    root.pointerLeave();
    root.pointerRelease();
    EXPECT_FALSE(a->pressed());
    root.pointerMove({120, 10}, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"a: press 10,10 fine", "a: drag 120,10", "a: drag -500,900", "a: release",
                                                "b: hover"}));
    EXPECT_TRUE(b->hovered());
    root.pointerLeave();
    EXPECT_FALSE(b->hovered());
    EXPECT_EQ(root.hoveredWidget(), nullptr);
}

TEST_F(WidgetRootTest, DoubleClickOpensTheEditOnlyInTheEditArea) {
    RecordingWidget* w = add("w", {0, 0, 100, 100});
    w->editable = true;
    w->editArea = {0, 60, 100, 40};
    root.pointerPress({10, 10}, false, true);
    EXPECT_EQ(take(), (std::vector<std::string>{"w: double"}));
    EXPECT_EQ(root.editing(), nullptr);
    root.pointerRelease();
    take();
    root.pointerPress({10, 70}, false, true);
    EXPECT_EQ(root.editing(), w);
    EXPECT_EQ(root.captured(), nullptr);
    ASSERT_NE(w->editBuffer(), nullptr);
    EXPECT_EQ(*w->editBuffer(), "12.5");
}

TEST_F(WidgetRootTest, TypingIntoAnEdit) {
    struct Case {
        const char* name;
        std::vector<std::string> typed; // "\b" is Backspace
        std::string committed;
    };
    const Case cases[] = {
        {"typing replaces the text", {"7"}, "7"},
        {"backspace first empties it", {"\b", "3"}, "3"},
        {"then removes the last byte", {"12", "\b"}, "1"},
        {"comma becomes point", {"0,25"}, "0.25"},
        {"twenty characters keep sixteen", {"12345678901234567890"}, "1234567890123456"},
        {"control bytes and newline are dropped", {"1\n2\t3\x7f"}, "123"},
        {"non-ASCII bytes are dropped", {"4\xc3\xa9"}, "4"},
        {"backspace on empty text", {"\b", "\b", "\b"}, ""},
    };
    for (const Case& c : cases) {
        root.reset({400, 300});
        RecordingWidget* w = addEditable("w", {0, 0, 100, 100});
        openEdit(w);
        for (const std::string& t : c.typed) {
            if (t == "\b")
                root.key(KeyCode::Backspace);
            else
                root.textInput(t);
        }
        root.key(KeyCode::Enter);
        EXPECT_EQ(take(), (std::vector<std::string>{"w: commit " + c.committed})) << c.name;
        EXPECT_EQ(root.editing(), nullptr);
        EXPECT_EQ(w->editBuffer(), nullptr);
    }
}

TEST_F(WidgetRootTest, EditOptionsOfTheWidgetApply) {
    RecordingWidget* w = addEditable("w", {0, 0, 100, 100});
    w->options = {4, false, true};
    openEdit(w);
    root.textInput("a,\nbcdef");
    root.key(KeyCode::Tab);
    EXPECT_EQ(take(), (std::vector<std::string>{"w: commit a,\nb"}));
}

TEST_F(WidgetRootTest, HowAnEditEnds) {
    struct Case {
        const char* name;
        int action; // 0 Escape, 1 Enter, 2 Tab, 3 click elsewhere, 4 click inside, 5 focus lost, 6 reset
        std::vector<std::string> log;
        bool stillOpen;
    };
    const Case cases[] = {
        {"Escape discards", 0, {}, false},
        {"Enter commits", 1, {"w: commit 9"}, false},
        {"Tab commits", 2, {"w: commit 9"}, false},
        {"a click elsewhere commits and does nothing else", 3, {"w: commit 9"}, false},
        {"a click inside the field keeps it open", 4, {}, true},
        {"focus loss commits", 5, {"w: commit 9"}, false},
        {"reset commits first", 6, {"w: commit 9"}, false},
    };
    for (const Case& c : cases) {
        root.reset({400, 300});
        RecordingWidget* w = addEditable("w", {0, 0, 100, 100});
        add("other", {200, 0, 100, 100});
        openEdit(w);
        root.textInput("9");
        switch (c.action) {
        case 0: root.key(KeyCode::Escape); break;
        case 1: root.key(KeyCode::Enter); break;
        case 2: root.key(KeyCode::Tab); break;
        case 3: root.pointerPress({250, 50}, false, false); break;
        case 4: root.pointerPress({50, 50}, false, false); break;
        case 5: root.focusLost(true); break;
        case 6: root.reset({400, 300}); break;
        }
        EXPECT_EQ(take(), c.log) << c.name;
        EXPECT_EQ(root.editing() != nullptr, c.stillOpen) << c.name;
        EXPECT_EQ(root.captured(), nullptr) << c.name;
    }
}

TEST_F(WidgetRootTest, UpAndDownReachTheKeyWidgetEvenDuringAnEdit) {
    RecordingWidget* w = addEditable("w", {0, 0, 100, 100});
    RecordingWidget* keys = add("keys", {200, 0, 100, 100});
    keys->keys = true;
    add("later", {0, 200, 10, 10})->keys = true;
    EXPECT_EQ(root.keyWidget(), keys);
    openEdit(w);
    root.key(KeyCode::Up);
    root.key(KeyCode::Down);
    root.key(KeyCode::Escape);
    root.key(KeyCode::Escape);
    EXPECT_EQ(take(), (std::vector<std::string>{"keys: key 4", "keys: key 5", "keys: key 2"}));
}

TEST_F(WidgetRootTest, TextWithoutAnEditIsIgnored) {
    add("w", {0, 0, 100, 100});
    root.textInput("abc");
    root.key(KeyCode::Backspace);
    EXPECT_TRUE(take().empty());
}

TEST_F(WidgetRootTest, HelpModePressesAndWheel) {
    RecordingWidget* knob = add("knob", {0, 100, 100, 100});
    knob->hasHelp = true;
    RecordingWidget* button = add("button", {0, 0, 50, 40});
    root.helpMode = true;
    struct Case {
        const char* name;
        Point p;
        bool helpAfter;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"a knob leaves help mode as it is", {50, 150}, true, {}},
        {"a widget without help gets the press", {10, 10}, true, {"button: press 10,10"}},
        {"empty space leaves help mode", {300, 250}, false, {}},
    };
    for (const Case& c : cases) {
        root.helpMode = true;
        root.pointerPress(c.p, false, false);
        root.pointerRelease();
        EXPECT_EQ(root.helpMode, c.helpAfter) << c.name;
        std::vector<std::string> got = take();
        if (!got.empty() && got.back() == "button: release") got.pop_back();
        EXPECT_EQ(got, c.log) << c.name;
    }
    root.helpMode = true;
    root.wheel({50, 150}, 1.0f, false);
    EXPECT_TRUE(take().empty());
    root.helpMode = false;
    root.wheel({50, 150}, 2.0f, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"knob: wheel 2"}));
    (void)button;
}

TEST_F(WidgetRootTest, PointingInHelpModeChoosesTheTarget) {
    RecordingWidget* knob = add("knob", {0, 100, 100, 100});
    knob->hasHelp = true;
    root.helpMode = true;
    root.pointerMove({50, 150}, false);
    EXPECT_EQ(root.helpTarget, knob);
    root.pointerMove({300, 250}, false);
    EXPECT_EQ(root.helpTarget, nullptr);
    root.helpTarget = knob;
    root.leaveHelp();
    EXPECT_FALSE(root.helpMode);
    EXPECT_EQ(root.helpTarget, nullptr);
}

class FinishingPopup final : public ui::Popup {
public:
    explicit FinishingPopup(std::vector<std::string>& log) : log_(log) {}
    bool press(Point) override {
        log_.push_back("popup: press");
        return true;
    }
    void move(Point) override { log_.push_back("popup: move"); }
    void draw(NVGcontext*) override {}

private:
    std::vector<std::string>& log_;
};

TEST_F(WidgetRootTest, AnOpenPopupTakesAllPointerInput) {
    RecordingWidget* w = add("w", {0, 0, 100, 100});
    root.pointerMove({10, 10}, false);
    root.pointerPress({10, 10}, false, false);
    take();
    root.openPopup(std::make_unique<FinishingPopup>(log));
    EXPECT_FALSE(w->pressed());
    EXPECT_FALSE(w->hovered());
    EXPECT_EQ(root.captured(), nullptr);
    root.pointerMove({20, 20}, false);
    root.wheel({20, 20}, 1.0f, false);
    root.pointerPress({20, 20}, false, false);
    EXPECT_EQ(root.popup(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"w: release", "popup: move", "popup: press"}));
}

TEST_F(WidgetRootTest, ResetClearsEverythingAndReusesFramebufferSlots) {
    RecordingWidget* w = add("w", {0, 0, 100, 100});
    ui::FramebufferSlot* first = root.framebufferSlot();
    ui::FramebufferSlot* second = root.framebufferSlot();
    EXPECT_NE(first, second);
    root.pointerMove({10, 10}, false);
    root.pointerPress({10, 10}, false, false);
    root.helpTarget = w;
    root.reset({500, 400});
    EXPECT_TRUE(root.widgets().empty());
    EXPECT_EQ(root.captured(), nullptr);
    EXPECT_EQ(root.hoveredWidget(), nullptr);
    EXPECT_EQ(root.helpTarget, nullptr);
    EXPECT_EQ(root.size().x, 500.0f);
    EXPECT_EQ(root.framebufferSlot(), first);
    EXPECT_EQ(root.framebufferSlot(), second);
    EXPECT_EQ(root.framebufferSlotCount(), 2u);
    root.framebufferSlot();
    EXPECT_EQ(root.framebufferSlotCount(), 3u);
}

TEST_F(WidgetRootTest, ParameterAtAsksTheWidgetUnderThePointer) {
    add("w", {0, 0, 100, 100});
    EXPECT_FALSE(root.parameterAt({10, 10}).valid);
    EXPECT_FALSE(root.parameterAt({300, 10}).valid);
}

// Each region is drawn on its own, so one that lies inside another would be drawn twice:
// noting it changes nothing, and noting one that holds others replaces them.
TEST(RegionsToRedraw, ARegionInsideAnotherIsDrawnWithIt) {
    std::vector<Rect> regions;
    ui::noteRegion(regions, {10, 10, 100, 20});
    ui::noteRegion(regions, {10, 10, 100, 20});
    ui::noteRegion(regions, {20, 12, 30, 5});
    EXPECT_EQ(regions.size(), 1u);
    ui::noteRegion(regions, {200, 10, 10, 10});
    ui::noteRegion(regions, {0, 0, 150, 60});
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].x, 200.0f);
    EXPECT_EQ(regions[1].width, 150.0f);
    // Overlapping without either holding the other: both stay.
    ui::noteRegion(regions, {140, 50, 20, 20});
    EXPECT_EQ(regions.size(), 3u);
}

} // namespace
} // namespace kit::test
