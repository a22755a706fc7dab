// A popup's own code may close it, open another popup or rebuild the root: the popup lives
// until its call has returned, and whatever the call opened stays open.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "kit/ui/WidgetRoot.h"
#include "tests/kit/ui/RecordingWidget.h"

namespace kit::test {
namespace {

using ui::Point;

// Runs the test's action from its press or move, then logs through its own members, which
// would be freed memory had the action destroyed it.
class ActingPopup final : public ui::Popup {
public:
    ActingPopup(std::string name, std::vector<std::string>& log, std::function<void()> action, bool finished = false)
        : name_(std::move(name)), log_(log), action_(std::move(action)), finished_(finished) {}
    ~ActingPopup() override { log_.push_back(name_ + ": destroyed"); }
    bool press(Point) override {
        if (action_) action_();
        log_.push_back(name_ + ": press returns");
        return finished_;
    }
    void move(Point) override {
        if (action_) action_();
        log_.push_back(name_ + ": move returns");
    }
    void draw(NVGcontext*) override {}

private:
    std::string name_;
    std::vector<std::string>& log_;
    std::function<void()> action_;
    bool finished_;
};

class PopupLifetimeTest : public ::testing::Test {
protected:
    PopupLifetimeTest() { root.reset({400.0f, 300.0f}); }

    ui::Popup* open(const std::string& name, std::function<void()> action, bool finished = false) {
        root.openPopup(std::make_unique<ActingPopup>(name, log, std::move(action), finished));
        return root.popup();
    }
    std::unique_ptr<ActingPopup> another(const std::string& name) {
        return std::make_unique<ActingPopup>(name, log, nullptr);
    }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    std::vector<std::string> log; // outlives the root: popups still open at the end log their end
    ui::WidgetRoot root;
};

TEST_F(PopupLifetimeTest, PressThatClosesThePopup) {
    for (const bool finished : {false, true}) {
        open("menu", [&] { root.closePopup(); }, finished);
        root.pointerPress({10, 10}, false, false);
        EXPECT_EQ(root.popup(), nullptr);
        EXPECT_EQ(take(), (std::vector<std::string>{"menu: press returns", "menu: destroyed"})) << finished;
    }
}

TEST_F(PopupLifetimeTest, PressThatOpensAnotherPopupKeepsTheNewOne) {
    for (const bool finished : {false, true}) {
        open("menu", [&] { root.openPopup(another("submenu")); }, finished);
        root.pointerPress({10, 10}, false, false);
        ASSERT_NE(root.popup(), nullptr);
        EXPECT_EQ(take(), (std::vector<std::string>{"menu: press returns", "menu: destroyed"})) << finished;
        // The new popup is the open one: it gets the next press.
        root.pointerPress({20, 20}, false, false);
        EXPECT_EQ(take(), (std::vector<std::string>{"submenu: press returns"})) << finished;
        root.closePopup();
        EXPECT_EQ(take(), (std::vector<std::string>{"submenu: destroyed"}));
    }
}

TEST_F(PopupLifetimeTest, PressThatRebuildsTheRoot) {
    RecordingWidget* before = root.make<RecordingWidget>("before", ui::Rect{0, 0, 100, 100}, log);
    ASSERT_NE(before, nullptr);
    RecordingWidget* after = nullptr;
    open("menu", [&] {
        root.reset({500.0f, 300.0f});
        after = root.make<RecordingWidget>("after", ui::Rect{0, 0, 100, 100}, log);
    });
    root.pointerPress({10, 10}, false, false);
    EXPECT_EQ(root.popup(), nullptr);
    EXPECT_EQ(take(), (std::vector<std::string>{"menu: press returns", "menu: destroyed"}));
    ASSERT_EQ(root.widgets().size(), 1u);
    EXPECT_EQ(root.widgets()[0].get(), after);
    EXPECT_EQ(root.size().x, 500.0f);
    // With the popup gone, presses reach the rebuilt widgets again.
    root.pointerPress({10, 10}, false, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"after: press 10,10"}));
}

TEST_F(PopupLifetimeTest, MoveThatReplacesThePopup) {
    open("menu", [&] { root.openPopup(another("other")); });
    root.pointerMove({10, 10}, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"menu: move returns", "menu: destroyed"}));
    root.pointerMove({12, 12}, false);
    EXPECT_EQ(take(), (std::vector<std::string>{"other: move returns"}));
}

TEST_F(PopupLifetimeTest, PopupThatNeitherFinishesNorClosesStaysOpen) {
    ui::Popup* menu = open("menu", [] {});
    root.pointerPress({10, 10}, false, false);
    root.pointerMove({10, 10}, false);
    EXPECT_EQ(root.popup(), menu);
    EXPECT_EQ(take(), (std::vector<std::string>{"menu: press returns", "menu: move returns"}));
}

} // namespace
} // namespace kit::test
