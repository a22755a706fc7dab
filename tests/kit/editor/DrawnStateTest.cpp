// What the widgets show, read from real frames under an X server as a user reads them: a
// knob's pointer and value, a toggle's lamp and caption, the display controls' icons, the gain grid's
// numbers, the header's help button and zoom text, the preset bar's lit letter, copy label,
// name and arrow, the browser's count, stars and chips, and a menu's check marks. Texts are
// matched against the same text drawn by the test elsewhere in the frame, so a restyle of a
// helper moves both; each state is one frame of one editor per group.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Fonts.h"
#include "kit/ui/PopupMenu.h"
#include "kit/ui/TextStyle.h"
#include "kit/widgets/chrome/Header.h"
#include "kit/widgets/chrome/PresetBar.h"
#include "kit/widgets/chrome/PresetBrowser.h"
#include "kit/widgets/controls/Knob.h"
#include "kit/widgets/controls/ParameterMenu.h"
#include "kit/widgets/controls/Toggle.h"
#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/Stage.h"
#include "kit/widgets/display/StageControls.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/host/FrameReading.h"
#include "tests/kit/support/FakePortsWindow.h"
#include "tests/kit/support/HostMenuCalls.h"
#include "tests/kit/support/Sketch.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace kit::test {
namespace {

using ui::Point;
using ui::Rect;

enum : std::uint32_t { kLevel = 0, kClip = 1, kHidden = 2 };

const ParamSpec kParams[] = {
    {.id = kLevel, .key = "level", .name = "Level", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kClip, .key = "clip", .name = "Clip", .kind = ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
    {.id = kHidden, .key = "hidden", .name = "Hidden", .kind = ParamKind::Plain, .min = 0, .max = 1e6,
     .defaultValue = 0},
};

Rgb of(ui::Rgb c) { return {c.r, c.g, c.b}; }
constexpr Rgb kAccent{0xD4, 0xBD, 0xFF};
constexpr Rgb kAccentDim{0x26, 0x20, 0x32};

// Ink in lavender's accent (or the accent at part strength) rather than in a warm grey.
bool lavender(Rgb c) { return c.b > 60 && c.b - c.r > 8; }

// The widgets, placed apart so that each is read where nothing else is drawn; below y = 268
// the frame is free for the test's references.
constexpr Rect kKnob{40, 100, 120, ui::Knob::kHeight};
constexpr Rect kToggle{200, 100, 120, 32};
constexpr Rect kDisplay{340, 60, 500, 200};

class DrawnStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
        ed.look.build = [this](ui::WidgetRoot& root) {
            knob = root.make<ui::Knob>(ed.context.parameters, kLevel, kKnob);
            root.make<ui::Toggle>(ed.context.parameters, kClip, kToggle);
            StageSettings* settings = &ed.context.settings.settings.stage;
            auto* stage = root.make<ui::Stage>(root, kDisplay, settings);
            stage->addTrace(std::make_unique<ui::WaveformTrace>(*waveform));
            stage->addTrace(std::make_unique<ui::GainTrace>(*gain, 24.0f));
            controls = root.make<ui::StageControls>(kDisplay, settings);
            controls->backdrop = true;
        };
        ed.context.presets.entries = {{"Soft", "Basic", true}, {"Loud", "Basic", false}, {"Thump", "Kick", false}};
    }
    EditorWindow& open() {
        EditorWindow& w = ed.open(1400, 1000);
        // Last, so that it lies over everything, the open browser too.
        sketch = w.root().make<Sketch>(Rect{0, 0, 880, 600});
        return w;
    }
    template <class W>
    W* find() const {
        for (const auto& w : ed.window->root().widgets())
            if (auto* found = dynamic_cast<W*>(w.get())) return found;
        return nullptr;
    }

    std::unique_ptr<TraceRing> waveform = columnRing();
    std::unique_ptr<TraceRing> gain = columnRing();
    FakePortsWindow ed{kParams, std::size(kParams), kHidden, "state"};
    ui::Knob* knob = nullptr;
    ui::StageControls* controls = nullptr;
    Sketch* sketch = nullptr;
};

TEST_F(DrawnStateTest, ControlsShowTheirValuesAndTheGridItsNumbers) {
    open();

    // The pointer: 270 degrees of travel from the lower left, clockwise. The value in its box,
    // matched against the box drawn by the test 200 units lower.
    const Point centre{kKnob.x + kKnob.width / 2, kKnob.y + 24};
    struct Value {
        double n;
        const char* text;
    };
    const char* valueText = "";
    sketch->paint = [&](NVGcontext* vg) {
        const Rect b = knob->valueBox();
        ui::roundedRectPath(vg, {b.x, b.y + 200, b.width, b.height}, 3.0f);
        nvgFillColor(vg, ui::colour(ui::kWell));
        nvgFill(vg);
        ui::drawText(vg, centre.x, b.y + 210, valueText, ui::kValueStyle.font, ui::kValueStyle.size,
                     ui::paletteColour(&ui::Palette::accentText), ui::kAlignCentre + ui::kAlignMiddle,
                     ui::kValueStyle.letterSpacing);
    };
    for (const Value& v : {Value{0.0, "0.00"}, Value{0.1, "0.10"}, Value{0.25, "0.25"}, Value{0.5, "0.50"},
                           Value{0.8, "0.80"}, Value{1.0, "1.00"}}) {
        const double n = v.n;
        ed.context.parameters.setParameter(kLevel, n);
        valueText = v.text;
        const FrameImage img = ed.wholeFrame();
        EXPECT_TRUE(matchesMoved(img, knob->valueBox(), 0, 200)) << "the box shows " << v.text;
        // Inside the body, clear of the arc: the pointer is the only bright ink there.
        const auto angle = pointerAngle(img, centre, 3.0f, 14.0f, 1.0f, of(ui::kKeyFace), [](Rgb c) { return c.r > 120; });
        ASSERT_TRUE(angle.has_value()) << n;
        const double want = std::fmod(135.0 + n * 270.0, 360.0);
        EXPECT_LT(angleBetween(*angle, want), 3.0) << "value " << n << ": pointer at " << *angle << ", not " << want;
    }

    sketch->paint = nullptr;

    // The lamp lit and the caption bright while on; a dim dot and a dim caption while off.
    for (double v : {1.0, 0.0, 1.0}) {
        ed.context.parameters.setParameter(kClip, v);
        const FrameImage img = ed.wholeFrame();
        const bool on = v > 0.5;
        const Rgb dot = colourAt(img, {kToggle.x + 12, kToggle.y + 15});
        EXPECT_TRUE(near(on ? kAccent : kAccentDim, 3)(dot)) << "lamp " << on << ": " << dot.r << "," << dot.g << "," << dot.b;
        const int caption = brightest(img, {kToggle.x + 24, kToggle.y + 6, kToggle.width - 30, 18});
        if (on)
            EXPECT_GE(caption, 220) << "caption while on";
        else
            EXPECT_LE(caption, 170) << "caption while off";
    }

    // The display controls: Glow's ring and Trails' dots in the accent while on, one grey dot
    // while Trails is off and a dot more per step; Freeze's bars in the accent while frozen.
    struct Look {
        float glow, trails;
        bool frozen;
    };
    StageSettings& stage = ed.context.settings.settings.stage;
    for (const Look& c : {Look{0.5f, 0.2f, false}, Look{0.0f, 0.0f, true}, Look{1.0f, 0.7f, false}}) {
        stage = {c.glow, c.trails, static_cast<std::uint8_t>(c.frozen)};
        const FrameImage img = ed.wholeFrame();
        const std::string what = "glow " + std::to_string(c.glow) + " trails " + std::to_string(c.trails);
        const Rect glow = controls->buttonRect(ui::StageControls::kGlow);
        EXPECT_EQ(lavender(colourAt(img, {glow.x + 11 + 3.5f, glow.y + 11})), c.glow > 0) << what;
        const Rect trails = controls->buttonRect(ui::StageControls::kTrails);
        const int steps = c.trails > 0.5f ? 2 : c.trails > 0 ? 1 : 0;
        for (int j = 0; j < 3; ++j) {
            const Rgb dot = colourAt(img, {trails.x + 11 + 5 - 5.0f * j, trails.y + 11});
            EXPECT_EQ(lavender(dot), j <= steps && steps > 0) << what << ", dot " << j;
            if (steps == 0) {
                EXPECT_EQ(dot.r > 40, j == 0) << what << ", dot " << j << " of the grey one";
            }
        }
        const Rect freeze = controls->buttonRect(ui::StageControls::kFreeze);
        EXPECT_EQ(lavender(colourAt(img, {freeze.x + 11 - 2.5f, freeze.y + 11})), c.frozen) << what;
    }

    // The gain grid's numbers beside their lines, each found by matching the same text drawn
    // over black below the display: with blank space to either side, so that a sign or a unit
    // that should not be there breaks the match. Glow off, so that no halo of the
    // silent 0 dB line reaches its number.
    stage = {0.0f, 0.2f, 0};
    struct Number {
        const char* text;
        float gain;
    };
    const Number numbers[] = {{"+12", 12}, {"0", 0}, {"-12", -12}};
    sketch->paint = [&](NVGcontext* vg) {
        for (int i = 0; i < 3; ++i) {
            const float y = 300.0f + 30.0f * static_cast<float>(i);
            nvgBeginPath(vg);
            nvgRect(vg, 340, y, 80, 30);
            nvgFillColor(vg, nvgRGBf(0, 0, 0));
            nvgFill(vg);
            ui::drawText(vg, 360, y + 20.5f, numbers[i].text, ui::kScaleStyle.font, ui::kScaleStyle.size,
                     ui::colour(ui::kTextFaint), ui::kAlignLeft + ui::kAlignBottom, ui::kScaleStyle.letterSpacing);
        }
    };
    const FrameImage img = ed.wholeFrame();
    sketch->paint = nullptr;
    for (int i = 0; i < 3; ++i) {
        const Number& n = numbers[i];
        const PixelBox area = pixelBox(img, {340, 300.0f + 30.0f * static_cast<float>(i), 80, 30});
        PixelBox text = inkBox(img, area, [](Rgb c) { return c.r > 30; });
        ASSERT_LT(text.x0, text.x1) << n.text;
        // Three pixels to the left (the display's edge lies four units from the number), a
        // glyph's width and more to the right.
        text = {text.x0 - 3, text.y0 - 2, text.x1 + 8, text.y1 + 2};
        const float line = kDisplay.y + kDisplay.height / 2 - n.gain / 24.0f * kDisplay.height / 2;
        const PixelBox band = pixelBox(img, {kDisplay.x, line - 24, kDisplay.width, 48});
        EXPECT_TRUE(findPattern(img, text, band).has_value()) << "\"" << n.text << "\" beside its line";
    }
}

TEST_F(DrawnStateTest, HeaderAndPresetBarShowTheirState) {
    EditorWindow& w = open();
    const auto* header = find<ui::Header>();
    const auto* bar = find<ui::PresetBar>();
    ASSERT_TRUE(header && bar);
    const ui::PresetBarLayout l = ui::presetBarLayout(bar->rect(), false);

    // The zoom text, at each zoom matched against the button drawn by the test 400 units to
    // the left and 200 down (whole pixels at every zoom here).
    std::string zoomText;
    sketch->paint = [&](NVGcontext* vg) {
        const Rect z = header->zoomButton();
        ui::drawButton(vg, {z.x - 400, z.y + 200, z.width, z.height}, zoomText, false, false);
    };
    struct Zoom {
        double zoom;
        const char* text;
    };
    for (const Zoom& z : {Zoom{1.5, "150 %"}, Zoom{0.75, "75 %"}, Zoom{1.0, "100 %"}}) {
        ed.context.settings.setZoom(z.zoom);
        w.setZoom(z.zoom);
        zoomText = z.text;
        const FrameImage img = ed.wholeFrame();
        ASSERT_EQ(img.width, static_cast<int>(std::lround(880 * z.zoom)));
        const float f = static_cast<float>(z.zoom);
        EXPECT_TRUE(matchesMoved(img, header->zoomButton(), -400, 200, f)) << "the zoom button shows " << z.text;
    }

    // The help button lit while help is shown.
    sketch->paint = nullptr;
    for (bool help : {true, false}) {
        w.root().helpMode = help;
        const FrameImage img = ed.wholeFrame();
        const Rect b = header->helpButton();
        EXPECT_TRUE(near(help ? kAccent : of(ui::kKeyFace), 2)(colourAt(img, {b.x + 4, b.y + 4}))) << "help " << help;
    }

    // A/B: the live slot's letter in the accent, the other dim; Copy names the way it copies.
    // The name: the preset's, or "No preset"; its arrow points down while the browser is shut.
    std::string copyText, nameText;
    bool named = false;
    sketch->paint = [&](NVGcontext* vg) {
        ui::drawButton(vg, {l.copy.x - 400, l.copy.y + 200, l.copy.width, l.copy.height}, copyText, false, false);
        const Rect n{l.name.x - 200, l.name.y + 260, l.name.width, l.name.height};
        ui::roundedRectPath(vg, n, 3.0f);
        nvgFillColor(vg, ui::colour(ui::kWell));
        nvgFill(vg);
        ui::drawText(vg, n.x + 8, n.y + 16, nameText, ui::kFontMono, 12.0f,
                 named ? ui::paletteColour(&ui::Palette::accentText) : ui::colour(ui::kTextDim),
                 ui::kAlignLeft + ui::kAlignMiddle, 0.0f);
    };
    struct Bar {
        bool bLive;
        const char* preset;
    };
    for (const Bar& c : {Bar{true, "Loud"}, Bar{false, ""}}) {
        ed.context.history.bIsLive = c.bLive;
        ed.context.presets.preset = c.preset;
        copyText = c.bLive ? "B>A" : "A>B";
        named = *c.preset != '\0';
        nameText = named ? c.preset : "No preset";
        const FrameImage img = ed.wholeFrame();
        const Rect face = ui::rowRect(l.ab);
        const float cx = face.x + face.width / 2, cy = face.y + face.height / 2;
        auto litLetter = [&](float x) {
            return img.any(static_cast<int>(x - 6), static_cast<int>(cy - 7), static_cast<int>(x + 6),
                           static_cast<int>(cy + 7), lavender);
        };
        EXPECT_EQ(litLetter(cx - l.ab.width / 4), !c.bLive) << "A lit while A is live";
        EXPECT_EQ(litLetter(cx + l.ab.width / 4), c.bLive) << "B lit while B is live";
        EXPECT_TRUE(matchesMoved(img, l.copy, -400, 200)) << "Copy shows " << copyText;
        // The name's part of the field, left of the arrow and inside its outline.
        EXPECT_TRUE(matchesMoved(img, {l.name.x + 2, l.name.y + 4, l.name.width - 26, l.name.height - 8}, -200, 260))
            << "the name field shows " << nameText;
    }
    sketch->paint = nullptr;
    for (bool shown : {false, true}) {
        w.presetUi().browserOpen = shown;
        const FrameImage img = ed.wholeFrame();
        // The triangle around (right - 12, 16 down): its wide side above the middle points it down.
        const int a = static_cast<int>(l.name.x + l.name.width - 12), c = static_cast<int>(l.name.y + 16);
        auto inkRow = [&](int y) {
            int n = 0;
            for (int x = a - 6; x < a + 6; ++x) n += img.rgb(x, y).r > 60;
            return n;
        };
        const int above = inkRow(c - 2) + inkRow(c - 1), below = inkRow(c) + inkRow(c + 1);
        EXPECT_TRUE(shown ? below > above : above > below) << (shown ? "open: up" : "shut: down") << " " << above
                                                            << " above, " << below << " below";
    }
    w.presetUi().browserOpen = false;

    // A menu with the host's check entries: the lamp lit on the checked one only.
    ed.context.parameters.hostMenu = [](std::uint32_t, const clap_context_menu_builder& builder) {
        const HostMenuCalls host(builder);
        return host.check("Armed", 1, true) && host.check("Latched", 2, false);
    };
    ASSERT_TRUE(ui::openParameterMenu(w.root(), ed.context.parameters, kLevel, {420, 300}));
    const FrameImage img = ed.wholeFrame();
    const auto& panel = static_cast<ui::PopupMenu*>(w.root().popup())->panels().at(0);
    ASSERT_EQ(panel.itemRects.size(), 4u); // reset, separator, two checks
    for (std::size_t i : {2u, 3u}) {
        const Rect r = panel.itemRects[i];
        EXPECT_TRUE(near(i == 2 ? kAccent : kAccentDim, 3)(colourAt(img, {panel.x + 20, r.y + r.height / 2})))
            << "check entry " << i;
    }
    w.root().closePopup();
}

TEST_F(DrawnStateTest, BrowserShowsTheCountOfWhatTheFilterKeepsAndTheStars) {
    EditorWindow& w = open();
    const auto* browser = find<ui::PresetBrowser>();
    ASSERT_NE(browser, nullptr);
    ui::PresetUiState& ui = w.presetUi();
    ui.browserOpen = true;
    ed.wholeFrame(); // lays out the chips

    // The count, matched against the text drawn by the test over the well of the empty list.
    const Point count = browser->geometry().count;
    std::string countText;
    sketch->paint = [&](NVGcontext* vg) {
        nvgBeginPath(vg);
        nvgRect(vg, count.x + 92, count.y + 388, 130, 24);
        nvgFillColor(vg, ui::colour(ui::kWell));
        nvgFill(vg);
        ui::drawCaption(vg, count.x + 100, count.y + 400, countText, ui::colour(ui::kTextDim),
                    ui::kAlignLeft + ui::kAlignMiddle);
    };
    struct Filter {
        const char* search;
        const char* category;
        bool favourites;
        const char* count;
    };
    const Filter filters[] = {
        {"", "", false, "3 presets"},   {"so", "", false, "1 preset"},      {"", "Basic", false, "2 presets"},
        {"", "Kick", false, "1 preset"}, {"", "", true, "1 preset"},        {"zzz", "", false, "0 presets"},
    };
    for (const Filter& f : filters) {
        ui.search = f.search;
        ui.category = f.category;
        ui.favouritesOnly = f.favourites;
        countText = f.count;
        const FrameImage img = ed.wholeFrame();
        EXPECT_TRUE(matchesMoved(img, {count.x - 2, count.y - 8, 110, 16}, 100, 400))
            << "search \"" << f.search << "\", category \"" << f.category << "\": " << f.count;
        // The chip of the category chosen lit ("All" when none), the star chip's star filled
        // while it keeps favourites only.
        for (const ui::BrowserChip& chip : browser->chips()) {
            const Rgb face = colourAt(img, {chip.rect.x + 3, chip.rect.y + 5});
            if (!chip.star) {
                EXPECT_EQ(near(kAccent, 2)(face), chip.value == f.category) << "chip " << chip.label;
                continue;
            }
            const Rect top = ui::rowRect(chip.rect);
            const Rgb star = colourAt(img, {chip.rect.x + 17.5f, top.y + top.height / 2});
            EXPECT_TRUE(near(f.favourites ? kAccent : of(ui::kTextFaint), 3)(star)) << "the favourites chip's star";
        }
    }
    // While a search is typed, the count follows the text typed so far, not the search it
    // replaces (two presets hold an "o").
    ui.search = "o";
    w.root().beginEdit(find<ui::PresetBrowser>());
    w.root().textInput("lo");
    countText = "1 preset";
    EXPECT_TRUE(matchesMoved(ed.wholeFrame(), {count.x - 2, count.y - 8, 110, 16}, 100, 400)) << "typing \"lo\"";
    w.root().textInput("x");
    countText = "0 presets";
    EXPECT_TRUE(matchesMoved(ed.wholeFrame(), {count.x - 2, count.y - 8, 110, 16}, 100, 400)) << "typing \"lox\"";
    w.root().key(ui::KeyCode::Escape);
    sketch->paint = nullptr;

    // Every row's star: filled in the accent for a favourite, faint for the rest.
    ui.search.clear();
    ui.category.clear();
    ui.favouritesOnly = false;
    const FrameImage img = ed.wholeFrame();
    const ui::BrowserView view = browser->view();
    int stars = 0;
    for (std::size_t i = 0; i < view.rows.size(); ++i) {
        if (!view.rows[i].entry) continue;
        const Rect r = browser->geometry().row(i, 0);
        const Rgb star = colourAt(img, {r.x + 12, r.y + 12});
        const bool favourite = view.rows[i].entry->favourite;
        EXPECT_TRUE(near(favourite ? kAccent : of(ui::kTextFaint), 3)(star)) << view.rows[i].entry->name;
        ++stars;
    }
    EXPECT_EQ(stars, 3);
}

} // namespace
} // namespace kit::test
