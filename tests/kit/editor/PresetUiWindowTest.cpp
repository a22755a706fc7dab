// The preset bar and browser in a real editor window under an X server: a few pixels of the
// frames they draw, shut and open.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <thread>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/GuiExtension.h"
#include "kit/plugin/Plugin.h"
#include "kit/widgets/chrome/PresetWidgets.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/host/X11Window.h"
#include "tests/support/ScopedEnv.h"
#include "tests/host/FrameImage.h"
#include "tests/kit/support/EmbeddedEditorTest.h"
#include "tests/kit/support/TestBrand.h"


namespace kit::test {
namespace {

// Shows a preset bar and browser in an 880 x 600 editor and samples pixels from the PNG frames it
// writes, first with the browser shut, then with it open and a preset applied. Bar and browser
// share one state object owned by the product, and the test opens the browser by setting a flag
// there instead of clicking. Every sampled frame is forced by a parameter change, so state must be
// altered before the frame is requested.
const std::array<ParamSpec, 1> kParams{{
    {.id = 0, .key = "gain", .name = "Gain", .kind = ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
}};

const clap_plugin_descriptor kDescriptor{kClapVersion, "test.presetui", "Preset Test", "Quorvik", "", "", "", "0.1", "",
                                         nullptr};

const Brand kBrand = testBrand(kLavender);
const ProductDefinition kProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kBrand, .editor = editorWindowSupport()};

// A product whose editor is the preset bar and the browser alone.
class PresetProduct final : public Plugin {
public:
    PresetProduct() : Plugin(nullptr, kProduct) {
        // Each entry holds a name, a group and a state text. The two gains, 0.5 and 1.5, both
        // differ from the default of 1.
        presets_ = {{"Soft", "Basic", "kit-state 1\ngain=0.5\n"}, {"Loud", "Basic", "kit-state 1\ngain=1.5\n"}};
    }
    void prepare(double) override {}
    void processBlock(ProcessBlock&) override {}
    Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    // The span points into presets_, which is filled once in the constructor and not changed
    // afterwards, so it stays valid as long as the product lives.
    std::span<const FactoryPreset> factoryPresets() const override { return presets_; }
    void buildEditor(ui::WidgetRoot& root) override {
        ui::addPresetBar(root, editorPorts().presets, editorPorts().history, presetUi);
        ui::addPresetBrowser(root, editorPorts().presets, presetUi);
    }

    ui::PresetUiState presetUi;

private:
    std::vector<FactoryPreset> presets_;
};

void expectNear(Rgb got, Rgb want, int tolerance, const char* what) {
    EXPECT_NEAR(got.r, want.r, tolerance) << what;
    EXPECT_NEAR(got.g, want.g, tolerance) << what;
    EXPECT_NEAR(got.b, want.b, tolerance) << what;
}

class PresetUiWindowTest : public EmbeddedEditorTest {
protected:
    Plugin& product() override { return plugin; }
    // Draws one more frame (a parameter change makes the editor redraw) and loads it.
    FrameImage nextFrame(EditorWindow& w, const std::filesystem::path& dir) {
        // Read before the edit, so that a frame drawn because of it counts as new.
        const int before = w.frameCount();
        // The value has to differ from the present one: 2.0 is written unless it is already there,
        // then 1.9. Both lie within the range of 0 to 2.
        plugin.params().setValue(0, plugin.params().getValue(0) == 2.0 ? 1.9 : 2.0);
        waitForFrame(w, before, 200);
        char name[32];
        std::snprintf(name, sizeof name, "frame-%05d.png", w.frameCount());
        return loadFrame(dir / name);
    }

    PresetProduct plugin;
};

TEST_F(PresetUiWindowTest, TheBarAlwaysAndTheBrowserWhenOpen) {
    const auto dir = freshDirectory("kit-presetui", "frames");
    ScopedEnv frames("KIT_SHOT_FRAMES", dir.string());
    ASSERT_TRUE(plugin.createEditor());
    auto& w = *static_cast<EditorWindow*>(plugin.editor());
    ASSERT_TRUE(w.setParent(*parent->clapWindow()));
    ASSERT_TRUE(w.show());
    // Ticks until the first frame is out, 200 times at most. The drivers are pinned after that,
    // while the window is still open.
    for (int i = 0; i < 200 && w.frameCount() == 0; ++i) ticks(1);
    pinGraphicsDrivers();

    const FrameImage shut = nextFrame(w, dir);
    ASSERT_EQ(shut.width, 880);
    expectNear(shut.rgb(420, 12), {5, 5, 5}, 1, "name field");
    // This point and the next must show plain background, which tells a shut browser from one
    // drawn too early.
    expectNear(shut.rgb(100, 300), {18, 17, 16}, 1, "background under the shut browser");
    expectNear(shut.rgb(700, 40), {18, 17, 16}, 1, "below the bar");

    // The preset is applied before the frame is requested. nextFrame then moves the gain from 0.5
    // to 2.0, and Soft must still be marked as the current preset.
    ASSERT_TRUE(plugin.applyPreset("Soft"));
    plugin.presetUi.browserOpen = true;
    const FrameImage open = nextFrame(w, dir);
    ASSERT_EQ(open.width, 880);
    expectNear(open.rgb(800, 500), {5, 5, 5}, 1, "the browser's empty list");
    expectNear(open.rgb(268, 24), {122, 115, 107}, 12, "the name field's outline while the browser is open");
    // Rows: # Basic, Soft, Loud. The current preset's row is lavender at 0.16 over the panel.
    expectNear(open.rgb(200, 180), {38, 34, 45}, 3, "the current preset's row");
    // The row above is a blend: red 5 + 0.16 x (212 - 5) is about 38, green about 34, blue 45.
    // This one, 24 pixels lower, shows the bare panel.
    expectNear(open.rgb(200, 204), {5, 5, 5}, 1, "another preset's row");
    expectNear(open.rgb(36, 108), {212, 189, 255}, 2, "the All chip, chosen");
    std::filesystem::remove_all(dir);
}

} // namespace
} // namespace kit::test
