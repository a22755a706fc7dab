// The shared text helper in a real NanoVG context, under an X server: drawText answers the
// text's advance whatever its alignment, the same as textWidth measures.
#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <thread>
#include <vector>

#include "kit/editor/EditorWindow.h"
#include "kit/editor/GuiExtension.h"
#include "kit/plugin/Plugin.h"
#include "kit/ui/Draw.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/host/X11Window.h"
#include "tests/kit/support/TestBrand.h"

namespace kit::test {
namespace {

const std::array<ParamSpec, 1> kParams{{
    {.id = 0, .key = "a", .name = "A", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
}};

const clap_plugin_descriptor kDescriptor{kClapVersion, "test.text", "Text Test", "Quorvik", "", "", "", "0.1", "",
                                         nullptr};

const ProductDefinition kProduct{
    .descriptor = &kDescriptor, .params = kParams, .brand = kTestBrand, .editor = editorWindowSupport()};

// One frame's answers, with the advances in the same order as the alignments in draw().
struct Measured {
    float width = 0.0f;        // textWidth
    float advances[3] = {};    // drawText left, centre, right
};

// Draws one text three times, at the same point with each alignment, and keeps what the
// helpers answered.
class TextWidget final : public ui::Widget {
public:
    // The vector is held by reference and belongs to the plug-in, so results stay readable after
    // the editor and its widgets are gone.
    TextWidget(const char* text, float size, float spacing, std::vector<Measured>& out)
        : Widget({0, 0, 400, 200}), text_(text), size_(size), spacing_(spacing), out_(out) {}
    void draw(NVGcontext* vg) override {
        Measured m;
        // Measured in the same context and frame as the drawing, so both use the same font state
        // and scale.
        m.width = ui::textWidth(vg, text_, "mono", size_, spacing_);
        // The three lines share x = 200 and sit at y = 40, 80 and 120. Only the horizontal
        // alignment differs, so a helper that answered an end position instead of a width would
        // give three different numbers.
        const int aligns[] = {ui::kAlignLeft, ui::kAlignCentre, ui::kAlignRight};
        for (int i = 0; i < 3; ++i)
            m.advances[i] = ui::drawText(vg, 200.0f, 40.0f + 40.0f * static_cast<float>(i), text_, "mono", size_,
                                         nvgRGB(255, 255, 255), aligns[i] + ui::kAlignMiddle, spacing_);
        out_.push_back(m);
    }

private:
    const char* text_;
    float size_;
    float spacing_;
    std::vector<Measured>& out_;
};

class TextPlugin final : public Plugin {
public:
    TextPlugin() : Plugin(nullptr, kProduct) {}
    void prepare(double) override {}
    void processBlock(ProcessBlock&) override {}
    Size defaultEditorSize() const override { return {400.0f, 200.0f}; }
    // Reads the fields below when the editor is built, so a test has to set them before
    // createEditor().
    void buildEditor(ui::WidgetRoot& root) override { root.make<TextWidget>(text, size, spacing, measured); }

    const char* text = "";
    float size = 12.0f;
    float spacing = 0.0f;
    std::vector<Measured> measured;
};

TEST(DrawText, AnswersTheAdvanceForEveryAlignment) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    struct Case {
        const char* text;
        float size, spacing;
        double zoom;
    };
    // Covers no letter spacing, spacing of 1 and 2, a zoom other than 1 and an empty text.
    const Case cases[] = {
        {"Attack 12.5 ms", 12.0f, 0.0f, 1.0}, {"SUSTAIN", 11.0f, 1.0f, 1.0}, {"x", 14.0f, 2.0f, 1.5}, {"", 12.0f, 0.0f, 1.0},
    };
    for (const Case& c : cases) {
        TextPlugin p;
        p.text = c.text;
        p.size = c.size;
        p.spacing = c.spacing;
        p.editorFrame().setZoom(c.zoom);
        // Large enough for the biggest case: 400 x 200 at zoom 1.5 is 600 x 300 pixels.
        X11Window parent(700, 400);
        ASSERT_TRUE(parent.valid());
        ASSERT_TRUE(p.createEditor());
        ASSERT_TRUE(p.editor()->setParent(*parent.clapWindow()));
        ASSERT_TRUE(p.editor()->show());
        // Stops at the first drawn frame, or gives up after 200 turns of at least 2 ms each, about
        // 0.4 seconds.
        for (int i = 0; i < 200 && p.measured.empty(); ++i) {
            parent.pump();
            p.editor()->tick();
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        // The context has loaded its driver by now, and closing the editor may unload it, so the
        // pinning goes between the two.
        pinGraphicsDrivers();
        p.closeEditor();
        ASSERT_FALSE(p.measured.empty()) << c.text;
        const Measured& m = p.measured.front();
        // A rough lower bound that rules out a zero width: "x" at size 14 has to be wider than
        // 4.2. The empty text is left out, since only its equal advances matter.
        if (*c.text) {
            EXPECT_GT(m.width, c.size * 0.3f) << c.text;
        }
        for (int i = 0; i < 3; ++i) EXPECT_FLOAT_EQ(m.advances[i], m.width) << c.text << " alignment " << i;
    }
}

} // namespace
} // namespace kit::test
