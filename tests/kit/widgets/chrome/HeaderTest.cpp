// The header through the root and the fake ports: the zoom steps, the help button in and
// out of help mode, the brand's texts, colours and mark, and where everything sits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "kit/widgets/chrome/Header.h"
#include "kit/ui/Popup.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/FakeEditorPorts.h"
#include "tests/kit/support/HeadlessCanvas.h"
#include "tests/kit/support/TestBrand.h"
#include "tests/kit/support/TestProduct.h"

namespace kit::test {
namespace {

using ui::Point;
using ui::Rect;

const ParamSpec kParams[] = {
    {.id = 0, .key = "gain", .name = "Gain", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
};

const glyph::MarkCommand kMark[] = {{0, 0.1f, 0.5f, 0, 0, 0, 0}, {1, 0.9f, 0.5f, 0, 0, 0, 0}};

class ClosingPopup final : public ui::Popup {
public:
    bool press(Point) override { return true; }
    void move(Point) override {}
    void draw(NVGcontext*) override {}
};

Point middle(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

constexpr std::uint32_t kTextDim = 0x9B948B;

// The middle rows of the runs of text drawn inside r in a colour (0x00RRGGBB), top to bottom.
std::vector<float> textRows(const HeadlessCanvas& canvas, Rect r, std::uint32_t rgb) {
    const auto channel = [](float v, std::uint32_t byte) {
        return std::abs(v * 255.0f - static_cast<float>(byte & 0xFF)) < 0.5f;
    };
    std::vector<float> rows;
    for (const HeadlessCanvas::Mark& t : canvas.marks) {
        const bool inside = t.bounds.x >= r.x && t.bounds.y >= r.y && t.bounds.x + t.bounds.width <= r.x + r.width &&
                            t.bounds.y + t.bounds.height <= r.y + r.height;
        if (t.kind == HeadlessCanvas::Kind::Text && inside && channel(t.colour.r, rgb >> 16) &&
            channel(t.colour.g, rgb >> 8) && channel(t.colour.b, rgb))
            rows.push_back(t.bounds.y + t.bounds.height / 2);
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

class HeaderTest : public ::testing::Test {
protected:
    HeaderTest() {
        context.look.shownBrand = testBrand(kLavender, {kMark, 2});
        root.reset({880, 600});
        header = root.make<ui::Header>(context.settings, context.look, root, Rect{0, 0, 880, 48});
    }
    void click(Point p) {
        root.pointerPress(p, false, false);
        root.pointerRelease();
    }

    FakeEditorPorts context{kParams, std::size(kParams)};
    ui::WidgetRoot root;
    ui::Header* header;
};

TEST_F(HeaderTest, ButtonsSitAtTheRightEnd) {
    const Rect help = header->helpButton();
    const Rect zoom = header->zoomButton();
    EXPECT_FLOAT_EQ(help.x, 880 - 16 - 56 - 8 - 32);
    EXPECT_FLOAT_EQ(help.y, 8);
    EXPECT_FLOAT_EQ(help.width, 32);
    EXPECT_FLOAT_EQ(zoom.x, 880 - 16 - 56);
    EXPECT_FLOAT_EQ(zoom.width, 56);
    EXPECT_FLOAT_EQ(zoom.height, 32);
    const Rect mark = header->markRect();
    EXPECT_FLOAT_EQ(mark.x, 16);
    EXPECT_FLOAT_EQ(mark.y, 12);
    EXPECT_FLOAT_EQ(mark.width, 24);
}

TEST_F(HeaderTest, ZoomButtonStepsThroughTheZooms) {
    struct Case {
        double from, to;
    };
    const Case cases[] = {{0.75, 1.0}, {1.0, 1.5}, {1.5, 2.0}, {2.0, 0.75}, {1.2, 1.5},
                          {1.995, 0.75}, {0.5, 0.75}, {3.0, 0.75}, {0.745, 1.0}};
    for (const Case& c : cases) {
        context.settings.settings.zoom = c.from;
        click(middle(header->zoomButton()));
        EXPECT_DOUBLE_EQ(context.settings.settings.zoom, c.to) << c.from;
    }
    // Clicks just outside the button do nothing.
    context.settings.settings.zoom = 1.0;
    const Rect z = header->zoomButton();
    click({z.x + z.width, z.y + 5});
    click({z.x - 0.01f, z.y + 5});
    click({z.x + 5, z.y + z.height});
    EXPECT_DOUBLE_EQ(context.settings.settings.zoom, 1.0);
    // A quick second click steps on.
    click(middle(header->zoomButton()));
    root.pointerPress(middle(header->zoomButton()), false, true);
    root.pointerRelease();
    EXPECT_DOUBLE_EQ(context.settings.settings.zoom, 2.0);
    // Zooming is no change of the setting.
    EXPECT_EQ(context.parameters.undoSteps, 0);
}

TEST_F(HeaderTest, HelpButtonSwitchesHelpModeAndClosesTheMenu) {
    root.openPopup(std::make_unique<ClosingPopup>());
    root.helpTarget = header;
    header->press(middle(header->helpButton()), false);
    EXPECT_TRUE(root.helpMode);
    EXPECT_EQ(root.helpTarget, nullptr);
    EXPECT_EQ(root.popup(), nullptr);
    // In help mode the header, having no help, still takes the click.
    EXPECT_FALSE(header->help().present);
    click(middle(header->helpButton()));
    EXPECT_FALSE(root.helpMode);
    click(middle(header->helpButton()));
    EXPECT_TRUE(root.helpMode);
    // The zoom button works in help mode too.
    click(middle(header->zoomButton()));
    EXPECT_DOUBLE_EQ(context.settings.settings.zoom, 1.5);
    EXPECT_TRUE(root.helpMode);
}

TEST_F(HeaderTest, MakerTextsFollowTheBrand) {
    struct Case {
        Brand brand;
        const char* name;
        const char* product;
    };
    const Case cases[] = {
        {kTestBrand, "Snapter", "Snapter"},
        {{.makerTitle = "OZR", .namePrefix = "ozr "}, "ozr Snapter", "Snapter"},
        {kTestBrand, "ozr", "ozr"},
        {kTestBrand, "ozr ", ""},
        {kTestBrand, "ozrSnapter", "ozrSnapter"},
        {kAcmeBrand, "acme Synth", "Synth"},
        {kAcmeBrand, "ozr Snapter", "ozr Snapter"},
        {{.makerTitle = "ACME"}, "acme Synth", "acme Synth"},
    };
    for (const Case& c : cases) {
        clap_plugin_descriptor named = kTestDescriptor;
        named.name = c.name;
        context.look.desc = &named;
        context.look.shownBrand = c.brand;
        EXPECT_EQ(header->makerTitle(), c.brand.makerTitle) << c.name;
        EXPECT_EQ(header->creditLine(), c.brand.creditLine) << c.name;
        EXPECT_EQ(header->productName(), c.product) << c.name;
    }
    context.look.desc = nullptr;
    EXPECT_EQ(header->productName(), "");
    EXPECT_EQ(header->makerTitle(), "ACME");
}

// Drawn as the editor window draws it, in the brand's palette: the mark in the accent, the
// product's name in the accent text colour, and the maker's title over the credit line, or
// alone in the middle of the bar when the brand has no credit line.
TEST_F(HeaderTest, DrawsTheBrandsMarkColoursAndCredit) {
    HeadlessCanvas canvas;
    ASSERT_NE(canvas.vg(), nullptr);
    clap_plugin_descriptor named = kTestDescriptor;
    named.name = "acme Synth";
    context.look.desc = &named;
    context.look.shownBrand = kAcmeBrand;
    const ui::Palette& acme = context.look.brand().palette;
    canvas.frame(root, &acme);
    const Rect m = header->markRect();
    EXPECT_EQ(canvas.countIn({m.x - 2, m.y - 2, m.width + 4, m.height + 4}, acme.accent, true), 1);
    const Rect names{m.x + m.width, 0, header->helpButton().x - m.x - m.width, 48};
    EXPECT_EQ(textRows(canvas, names, acme.accentText).size(), 1u);
    const std::vector<float> dim = textRows(canvas, names, kTextDim);
    ASSERT_EQ(dim.size(), 2u);
    EXPECT_LT(dim[0], 24.0f) << "the title above the middle";
    EXPECT_GT(dim[1], 24.0f) << "the credit line below it";

    context.look.shownBrand.creditLine = "";
    canvas.frame(root, &acme);
    const std::vector<float> alone = textRows(canvas, names, kTextDim);
    ASSERT_EQ(alone.size(), 1u);
    EXPECT_NEAR(alone[0], 24.0f, 2.0f);
}

TEST_F(HeaderTest, MarkIsDrawnInTheAccentAndTheActiveHelpButtonFilled) {
    HeadlessCanvas canvas;
    ASSERT_NE(canvas.vg(), nullptr);
    canvas.frame(root);
    // The core stroke of the mark, inside its rectangle widened by half the stroke.
    const Rect m = header->markRect();
    EXPECT_EQ(canvas.countIn({m.x - 2, m.y - 2, m.width + 4, m.height + 4}, kLavender.accent, true), 1);
    EXPECT_EQ(canvas.countIn(header->helpButton(), kLavender.accent, false), 0);
    root.helpMode = true;
    canvas.frame(root);
    EXPECT_EQ(canvas.countIn(header->helpButton(), kLavender.accent, false), 1);
}

} // namespace
} // namespace kit::test
