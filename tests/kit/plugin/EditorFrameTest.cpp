// The editor frame alone: a fake product's sizes, a fake window that fits sizes to at most
// 1000 pixels wide and stores the size it takes (as the editor window does), and our test host
// answering the resize requests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "kit/plugin/EditorFrame.h"
#include "kit/state/EditorSize.h"
#include "tests/host/TestHost.h"

namespace {

using kit::PixelSize;
using kit::Size;

class FakeProduct final : public kit::EditorFrame::Product {
public:
    bool isResizable() const override { return true; }
    Size defaultEditorSize() const override { return {400.0f, 300.0f}; }
    Size minimumEditorSize() const override { return {200.0f, 150.0f}; }
};

class FakeWindow final : public kit::Editor {
public:
    // Pixels are derived from the logical size and the zoom, so a zoom change alone alters them:
    // 400 x 300 at 1.25 gives 500 x 375.
    PixelSize size() const override { return {kit::pixelLength(logical.width, zoom), kit::pixelLength(logical.height, zoom)}; }
    PixelSize adjustSize(PixelSize s) const override { return {std::min(s.width, 1000u), s.height}; }
    bool setSize(PixelSize s) override {
        // Pixels become logical units before they are stored, so the setting does not depend on
        // the zoom: 1000 pixels at zoom 2 are stored as 500.
        logical = {static_cast<float>(s.width / zoom), static_cast<float>(s.height / zoom)};
        settings->setEditorSize(logical.width, logical.height);
        return true;
    }
    bool setParent(const clap_window&) override { return true; }
    bool show() override { return true; }
    bool hide() override { return true; }
    void tick() override {}
    void setZoom(double z) override { zoom = z; }

    // Not owned. It must be set before setSize runs, which Rig::open does by pointing it at the
    // frame.
    kit::EditorSettingsPort* settings = nullptr;
    Size logical{400.0f, 300.0f};
    double zoom = 1.0;
};

struct Rig {
    kit::test::TestHost host;
    FakeProduct product;
    kit::EditorFrame frame{product, host.clapHost()};
    // Null until open has run; from then on the frame owns the window and this pointer just looks
    // into it.
    FakeWindow* window = nullptr;

    void open() {
        auto w = std::make_unique<FakeWindow>();
        window = w.get();
        window->settings = &frame;
        frame.open(std::move(w));
    }
};

TEST(EditorFrame, TheZoomStaysInItsRangeAndAnOpenWindowFollowsIt) {
    struct Case {
        double asked;
        double zoom;
    };
    // 7.0 is held at the upper limit 3.0. NAN leaves the 1.5 set before the window opened, still
    // with one resize request.
    const Case cases[] = {{1.25, 1.25}, {7.0, 3.0}, {NAN, 1.5}};
    for (const Case& c : cases) {
        Rig r;
        r.frame.setZoom(1.5);
        EXPECT_TRUE(r.host.resizeRequests.empty()) << "no window, no request";
        r.open();
        r.frame.setZoom(c.asked);
        EXPECT_EQ(r.frame.editorSettings().zoom, c.zoom) << c.asked;
        EXPECT_EQ(r.window->zoom, c.zoom) << c.asked;
        ASSERT_EQ(r.host.resizeRequests.size(), 1u) << c.asked;
        EXPECT_EQ(r.host.resizeRequests[0].first, r.window->size().width) << c.asked;
        EXPECT_EQ(r.host.resizeRequests[0].second, r.window->size().height) << c.asked;
    }
}

TEST(EditorFrame, TheStoredSizeElseTheProductsDefault) {
    struct Case {
        float width, height;
        Size shown;
    };
    // One unusable side discards the pair: with a width of 0 or -5 the good height 480 gives way
    // to 300 too.
    const Case cases[] = {{640.0f, 480.0f, {640.0f, 480.0f}}, {0.0f, 480.0f, {400.0f, 300.0f}}, {-5.0f, 480.0f, {400.0f, 300.0f}}};
    for (const Case& c : cases) {
        Rig r;
        EXPECT_EQ(r.frame.editorSize().width, 400.0f);
        r.frame.setEditorSize(c.width, c.height);
        EXPECT_EQ(r.frame.editorSize().width, c.shown.width) << c.width;
        EXPECT_EQ(r.frame.editorSize().height, c.shown.height) << c.width;
    }
}

// At zoom 2 a loaded 500 x 350 asks for 1000 x 700 pixels; the window fits the width to 1000.
TEST(EditorFrame, ALoadedSizeReachesAnOpenWindowWhenTheHostAgrees) {
    struct Case {
        const char* what;
        Size loaded;
        bool hostAgrees;
        PixelSize asked;
        Size window;
        float stored; // the width in the setting afterwards
    };
    // In the fitted case 800 at zoom 2 is 1600 pixels, cut to 1000 by adjustSize; the window takes
    // that and stores 500 over the loaded 800. A refusal leaves the window at 400 x 300 but the
    // loaded 500 in the setting. With NAN as the width, the default 400 stands in for that side
    // alone and the height 350 is kept, unlike in editorSize.
    const Case cases[] = {
        {"taken", {500.0f, 350.0f}, true, {1000, 700}, {500.0f, 350.0f}, 500.0f},
        {"fitted by the window", {800.0f, 350.0f}, true, {1000, 700}, {500.0f, 350.0f}, 500.0f},
        {"refused by the host", {500.0f, 350.0f}, false, {1000, 700}, {400.0f, 300.0f}, 500.0f},
        // The window takes the default; the setting keeps what was read.
        {"an unusable side gives the default", {NAN, 350.0f}, true, {800, 700}, {400.0f, 350.0f}, NAN},
    };
    for (const Case& c : cases) {
        Rig r;
        r.open();
        r.frame.setZoom(2.0);
        // The zoom change made a request of its own, which would break the count of one below.
        r.host.resizeRequests.clear();
        r.host.acceptResize = c.hostAgrees;
        r.frame.applyLoadedSize(c.loaded);
        ASSERT_EQ(r.host.resizeRequests.size(), 1u) << c.what;
        EXPECT_EQ(r.host.resizeRequests[0].first, c.asked.width) << c.what;
        EXPECT_EQ(r.host.resizeRequests[0].second, c.asked.height) << c.what;
        EXPECT_EQ(r.window->logical.width, c.window.width) << c.what;
        EXPECT_EQ(r.window->logical.height, c.window.height) << c.what;
        const float stored = r.frame.editorSettings().width;
        // NAN is unequal to itself, so the case that expects it needs the isnan check.
        EXPECT_TRUE(stored == c.stored || (std::isnan(stored) && std::isnan(c.stored))) << c.what << ": " << stored;
    }
    // With no window open the loaded size is just stored, and the host is not asked.
    Rig closed;
    closed.frame.applyLoadedSize({500.0f, 350.0f});
    EXPECT_TRUE(closed.host.resizeRequests.empty());
    EXPECT_EQ(closed.frame.editorSize().width, 500.0f);
}

} // namespace
