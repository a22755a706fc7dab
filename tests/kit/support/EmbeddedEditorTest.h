#pragma once
// A fixture for editor tests in process: the product's editor window embedded in a parent
// window of the test's own under an X server, ticked by hand as a host's timer would.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <thread>

#include "kit/editor/EditorWindow.h"
#include "kit/plugin/Plugin.h"
#include "tests/host/X11Window.h"

namespace kit::test {

class EmbeddedEditorTest : public ::testing::Test {
protected:
    // The plug-in whose editor is tested; a member of the derived fixture.
    virtual Plugin& product() = 0;

    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
        parent = std::make_unique<X11Window>(parentWidth, parentHeight);
        ASSERT_TRUE(parent->valid());
    }
    void TearDown() override {
        pinGraphicsDrivers();
        product().closeEditor();
        parent.reset();
    }

    // Creates the editor, embeds it in the parent and shows it.
    EditorWindow& open() {
        EXPECT_TRUE(product().createEditor());
        auto& w = *static_cast<EditorWindow*>(product().editor());
        EXPECT_TRUE(w.setParent(*parent->clapWindow()));
        EXPECT_TRUE(w.show());
        return w;
    }
    void tick(int sleepMs = 2) {
        parent->pump();
        product().editor()->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(sleepMs));
    }
    void ticks(int n) {
        for (int i = 0; i < n; ++i) tick();
    }
    // Ticks until the window is mapped and has drawn its first frame, then a few more.
    void settle(EditorWindow& w, int more = 3) {
        for (int i = 0; i < 200 && w.frameCount() == 0; ++i) tick();
        ticks(more);
        pinGraphicsDrivers();
    }
    // Ticks until the editor has drawn a frame after `before`.
    void waitForFrame(EditorWindow& w, int before, int tries = 100) {
        for (int i = 0; i < tries && w.frameCount() == before; ++i) tick();
    }
    // Ticks until the editor has drawn one more frame, which it must.
    void nextFrame(EditorWindow& w) {
        const int before = w.frameCount();
        waitForFrame(w, before);
        ASSERT_GT(w.frameCount(), before);
    }

    unsigned parentWidth = 1000;
    unsigned parentHeight = 800;
    std::unique_ptr<X11Window> parent;
};

} // namespace kit::test
