#pragma once
// The editor window on the fake ports, embedded in a parent window of the test's own under an
// X server and ticked by hand, every frame written out: for tests that read what a frame shows.
// The test's look port builds the widgets; one parameter, shown by no widget, is nudged to
// make the next frame a whole one without changing anything drawn.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/Snapshot.h"
#include "tests/host/FrameImage.h"
#include "tests/host/X11Window.h"
#include "tests/kit/support/FakeEditorPorts.h"
#include "tests/kit/support/TestBrand.h"
#include "tests/support/ScopedEnv.h"

namespace kit::test {

// A look port whose widgets the test builds.
class BuildingLookPort final : public FakeLookPort {
public:
    void buildEditor(ui::WidgetRoot& root) override {
        ++builds;
        if (build) build(root);
    }
    std::function<void(ui::WidgetRoot&)> build;
};

class FakePortsWindow {
public:
    // hidden: the id of the parameter in the table that no widget shows.
    FakePortsWindow(const ParamSpec* table, std::size_t count, std::uint32_t hidden, const std::string& name)
        : context(table, count), hidden_(hidden), frames_(freshDirectory("kit-drawn", name)),
          capture_("KIT_SHOT_FRAMES", frames_.string()) {
        look.shownBrand = testBrand(kLavender);
    }
    ~FakePortsWindow() {
        window.reset();
        parent.reset();
        std::filesystem::remove_all(frames_);
    }
    FakePortsWindow(const FakePortsWindow&) = delete;
    FakePortsWindow& operator=(const FakePortsWindow&) = delete;

    EditorPorts ports() { return {context.parameters, context.history, context.presets, context.settings, look}; }

    // Builds the window, embeds and shows it, and waits for its first frame.
    EditorWindow& open(unsigned parentWidth = 1000, unsigned parentHeight = 800) {
        parent = std::make_unique<X11Window>(parentWidth, parentHeight);
        EXPECT_TRUE(parent->valid());
        window = std::make_unique<EditorWindow>(ports());
        EXPECT_TRUE(window->setParent(*parent->clapWindow()));
        EXPECT_TRUE(window->show());
        for (int i = 0; i < 200 && window->frameCount() == 0; ++i) tick();
        pinGraphicsDrivers();
        return *window;
    }
    void tick() {
        parent->pump();
        window->tick();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // Ticks until one more frame is drawn (every tick draws while frames are captured) and
    // reads it back.
    FrameImage nextFrame() {
        const int before = window->frameCount();
        for (int i = 0; i < 100 && window->frameCount() == before; ++i) tick();
        EXPECT_GT(window->frameCount(), before);
        return lastFrame();
    }
    // The next frame, made whole by a change of the parameter nobody shows.
    FrameImage wholeFrame() {
        const ParamSet& p = context.parameters.params();
        context.parameters.setParameter(hidden_, p.getValue(hidden_) + 1.0);
        const int partial = window->partialFrameCount();
        FrameImage img = nextFrame();
        EXPECT_EQ(window->partialFrameCount(), partial) << "the frame was not whole";
        return img;
    }
    FrameImage lastFrame() const {
        return loadFrame(snapshot::frameFileName(frames_.string(), window->frameCount()));
    }

    FakeEditorPorts context;
    BuildingLookPort look;
    std::unique_ptr<X11Window> parent;
    std::unique_ptr<EditorWindow> window;

private:
    std::uint32_t hidden_;
    std::filesystem::path frames_;
    ScopedEnv capture_;
};

} // namespace kit::test
