// The preset browser through the root with a fake plug-in: its geometry at the default
// editor size, chips, rows with headings and spacers, presses, the live search, stepping,
// the wheel and closing.
#include <gtest/gtest.h>

#include "tests/kit/support/FakeEditorPorts.h"
#include "tests/kit/widgets/chrome/PresetUiFixture.h"

namespace kit::test {
namespace {

using ui::BrowserGeometry;
using ui::BrowserRow;
using ui::KeyCode;
using ui::Point;
using ui::Rect;

const ParamSpec kParams[] = {
    {.id = 0, .key = "a", .name = "A", .kind = ParamKind::Plain, .min = 0, .max = 1, .defaultValue = 0},
};

// Eight presets in four categories, 12 rows with the headings, so they fit in one column of 17.
// Beater Click is the one favourite, and its name does not contain "kick", which matters in the
// search test.
std::vector<PresetEntry> factoryLike() {
    return {{"Kick Punch", "Kick", false},  {"Kick Tight", "Kick", false},  {"Beater Click", "Kick", true},
            {"Snare Crack", "Snare", false}, {"Rim Bite", "Snare", false},   {"Longer Room", "Room", false},
            {"Dry Room", "Room", false},    {"Mine", "User", false}};
}

std::vector<PresetEntry> manyUserPresets(int n) {
    std::vector<PresetEntry> e;
    for (int i = 0; i < n; ++i) e.push_back({"User " + std::to_string(1000 + i), "User", false});
    return e;
}

std::vector<std::string> names(const std::vector<PresetEntry>& entries) {
    std::vector<std::string> out;
    for (const PresetEntry& e : entries) out.push_back(e.name);
    return out;
}

// Rows as text: presets by name, headings as "# category", spacers as "".
std::vector<std::string> rowTexts(const std::vector<BrowserRow>& rows) {
    std::vector<std::string> out;
    // A row without an entry is a heading or a spacer, and the empty text tells them apart.
    for (const BrowserRow& r : rows) out.push_back(r.entry ? std::string(r.text) : r.text.empty() ? "" : "# " + std::string(r.text));
    return out;
}

class PresetBrowserTest : public ::testing::Test {
protected:
    PresetBrowserTest() { context.presets.entries = factoryLike(); }
    std::vector<std::string> take() { return std::exchange(context.log, {}); }
    // Opens the browser and draws a frame, as the next tick after the name field's click does.
    void open(PresetUi& ui) {
        ui.state.browserOpen = true;
        ui.frame();
    }
    // dx counts from the row's left edge and picks the part hit: under 24 the star, from there the
    // name. Half the row height of 24 puts y in the middle, and firstColumn makes the point follow
    // the scrolling.
    Point rowPoint(PresetUi& ui, std::size_t i, float dx) {
        const Rect r = ui.browser->geometry().row(i, ui.state.firstColumn);
        return {r.x + dx, r.y + 12.0f};
    }

    FakeEditorPorts context{kParams, std::size(kParams)};
};

TEST_F(PresetBrowserTest, GeometryAtTheDefaultEditorSize) {
    PresetUi ui(context.ports());
    // Chip widths come from measured text, so the single line of chips expected below needs a
    // loaded font.
    ASSERT_GT(ui.canvas.fonts(), 0);
    open(ui);
    const Rect b = ui.browser->rect();
    EXPECT_EQ((std::vector<float>{b.x, b.y, b.width, b.height}), (std::vector<float>{16, 48, 848, 536}));
    const BrowserGeometry g = ui.browser->geometry();
    EXPECT_EQ((std::vector<float>{g.search.x, g.search.y, g.search.width, g.search.height}),
              (std::vector<float>{32, 64, 320, 32}));
    EXPECT_EQ((std::vector<float>{g.close.x, g.close.y, g.close.width, g.close.height}),
              (std::vector<float>{784, 64, 64, 32}));
    EXPECT_EQ(g.count.x, 368.0f);
    EXPECT_EQ(g.count.y, 80.0f);
    // One line of chips: All, four categories, Favourites.
    ASSERT_EQ(ui.browser->chips().size(), 6u);
    for (const ui::BrowserChip& c : ui.browser->chips()) EXPECT_EQ(c.rect.y, 104.0f) << c.label;
    EXPECT_EQ(g.separator.y, 136.0f);
    EXPECT_EQ(g.listTop, 144.0f);
    // The list runs from 144 to 16 above the browser's foot, 584 - 16 = 568; 424 / 24 = 17.7, so
    // 17 whole rows fit.
    EXPECT_EQ(g.rowsPerColumn, 17);
    EXPECT_EQ(g.columns, 4);
    // The inner width of 848 - 32 = 816 makes four columns of 204; a row is 196 wide and leaves a
    // gap of 8.
    EXPECT_EQ(g.columnWidth, 204.0f);
    const Rect first = g.row(0, 0);
    EXPECT_EQ((std::vector<float>{first.x, first.y, first.width, first.height}), (std::vector<float>{32, 144, 196, 24}));
    // Row 18 is 17 + 1, so x is 32 + 204 = 236 and y is 144 + 24 = 168.
    const Rect second = g.row(18, 0); // second row of the second column
    EXPECT_EQ((std::vector<float>{second.x, second.y}), (std::vector<float>{236, 168}));
    EXPECT_EQ(g.row(18, 1).x, 32.0f);
    EXPECT_FALSE(g.wholeRow(g.row(68, 0))); // the fifth column is out of view
}

TEST_F(PresetBrowserTest, ChipsFlowOntoNewLinesAndPushTheListDown) {
    // Geometry and chips depend on each other, so it takes two passes: the chips are laid with a
    // chip bottom of 0, then their real bottom goes into a second geometry that places the list.
    BrowserGeometry g = ui::browserGeometry({0, 0, 232, 400}, 0); // inner area 16 to 216
    // A made-up width of 10 per character keeps the expected positions independent of the font.
    const auto width = [](std::string_view s) { return 10.0f * static_cast<float>(s.size()); };
    const auto chips = ui::flowChips(g, {"Kick", "Snare", "A Very Long Category"}, width);
    struct Expected {
        const char* label;
        float x, y, w;
    };
    // A chip is its text plus 24, gaps are 8 and lines are 32 apart: All is 30 + 24 = 54 wide, so
    // Kick starts at 16 + 54 + 8 = 78. Favourites gets 17 more, being the chip with the star: 100
    // + 24 + 17 = 141.
    const Expected expected[] = {
        {"All", 16, 56, 54}, {"Kick", 78, 56, 64}, {"Snare", 16, 88, 74}, // 150 + 74 passes 216
        {"A Very Long Category", 16, 120, 224},                          // too wide, but first of its line
        {"Favourites", 16, 152, 141},
    };
    ASSERT_EQ(chips.size(), std::size(expected));
    for (std::size_t i = 0; i < chips.size(); ++i) {
        EXPECT_EQ(chips[i].label, expected[i].label);
        EXPECT_EQ((std::vector<float>{chips[i].rect.x, chips[i].rect.y, chips[i].rect.width}),
                  (std::vector<float>{expected[i].x, expected[i].y, expected[i].w}))
            << expected[i].label;
    }
    EXPECT_TRUE(chips.back().star);
    EXPECT_EQ(ui::chipsBottom(g, chips), 176.0f);
    EXPECT_EQ(ui::browserGeometry({0, 0, 232, 400}, 176.0f).listTop, 192.0f);

    // Through the widget: categories enough for two lines move the list 32 lower.
    for (int i = 0; i < 12; ++i) context.presets.entries.push_back({"P" + std::to_string(i), "Category " + std::to_string(i), false});
    PresetUi ui(context.ports());
    open(ui);
    // The last chip is one line down from 104, which leaves (568 - 176) / 24 = 16.3 rows, so 16.
    EXPECT_EQ(ui.browser->chips().back().rect.y, 136.0f);
    EXPECT_EQ(ui.browser->geometry().separator.y, 168.0f);
    EXPECT_EQ(ui.browser->geometry().rowsPerColumn, 16);
}

TEST_F(PresetBrowserTest, HeadingsNeverStandAloneAtTheFootOfAColumn) {
    auto entries = [](int a, int b) {
        std::vector<PresetEntry> e;
        for (int i = 0; i < a; ++i) e.push_back({"a" + std::to_string(i), "A", false});
        for (int i = 0; i < b; ++i) e.push_back({"b" + std::to_string(i), "B", false});
        return e;
    };
    struct Case {
        int a, b, rowsPerColumn;
        bool all;
        std::vector<std::string> rows;
    };
    // Rows count from 0. In the second case a1 is row 2, so B's heading would land on row 3, the
    // foot of the column; a spacer fills that place and the heading opens the next column as row
    // 4. With five rows per column b0 still fits below the heading. With one row per column each
    // row is a foot, and no spacer could help.
    const Case cases[] = {
        {2, 1, 5, true, {"# A", "a0", "a1", "# B", "b0"}},
        {2, 1, 4, true, {"# A", "a0", "a1", "", "# B", "b0"}}, // B's heading would be row 3 of 4
        {2, 1, 1, true, {"# A", "a0", "a1", "# B", "b0"}},     // one row per column: no spacers
        {2, 1, 4, false, {"a0", "a1", "b0"}},                  // a chosen category: no headings
        {0, 0, 4, true, {}},
    };
    for (const Case& c : cases) {
        const auto list = entries(c.a, c.b);
        EXPECT_EQ(rowTexts(ui::browserRows(list, c.all, c.rowsPerColumn)), c.rows) << c.a << "/" << c.b << "/" << c.rowsPerColumn;
    }
}

TEST_F(PresetBrowserTest, RowsSitInColumnsOfSeventeen) {
    context.presets.entries = manyUserPresets(40);
    PresetUi ui(context.ports());
    open(ui);
    // The heading is row 0, so preset k is row k + 1: the 17th preset opens the second column.
    ui.click(rowPoint(ui, 17, 60));
    EXPECT_EQ(take(), (std::vector<std::string>{"preset User 1016"}));
    EXPECT_EQ(rowPoint(ui, 17, 60).x, 236.0f + 60.0f);
    ui.click(rowPoint(ui, 0, 60)); // the heading does nothing
    EXPECT_TRUE(take().empty());
}

TEST_F(PresetBrowserTest, TheStarTogglesAFavouriteAndTheNameLoadsWithTheBrowserLeftOpen) {
    PresetUi ui(context.ports());
    open(ui);
    // Rows: # Kick, Kick Punch, Kick Tight, Beater Click, ...
    ui.click(rowPoint(ui, 1, 10));
    EXPECT_EQ(take(), (std::vector<std::string>{"star Kick Punch"}));
    // The star's area is 24 wide and ends before its right edge: 23.9 stars, 24 loads.
    ui.click(rowPoint(ui, 3, 23.9f));
    EXPECT_EQ(take(), (std::vector<std::string>{"unstar Beater Click"}));
    EXPECT_TRUE(context.presets.preset.empty());
    ui.click(rowPoint(ui, 3, 24));
    EXPECT_EQ(take(), (std::vector<std::string>{"preset Beater Click"}));
    EXPECT_TRUE(ui.state.browserOpen);
    ui.frame();
    // The list is read again after a star, so the new flag shows at once.
    context.presets.entries[0].favourite = true;
    ui.click(rowPoint(ui, 1, 10));
    // The press acts on the entries read before it, where the flag was still off, so the log says
    // star again and not unstar; the reading after the press brings in the flag set above.
    EXPECT_TRUE(ui.browser->entries()[0].favourite);
    EXPECT_EQ(take(), (std::vector<std::string>{"star Kick Punch"}));
}

TEST_F(PresetBrowserTest, ChipsChooseACategoryOrTheFavourites) {
    PresetUi ui(context.ports());
    open(ui);
    // A scrolled list makes the reset below visible: choosing a chip goes back to the first
    // column.
    ui.state.firstColumn = 1;
    const auto chips = ui.browser->chips();
    ASSERT_EQ(chips[2].label, "Snare");
    ui.click(PresetUi::centre(chips[2].rect));
    EXPECT_EQ(ui.state.category, "Snare");
    EXPECT_EQ(ui.state.firstColumn, 0);
    EXPECT_EQ(rowTexts(ui.browser->view().rows), (std::vector<std::string>{"Snare Crack", "Rim Bite"}));
    ui.click(PresetUi::centre(chips.back().rect));
    EXPECT_TRUE(ui.state.favouritesOnly);
    EXPECT_TRUE(ui.browser->view().rows.empty()); // no favourite among the snares
    ui.click(PresetUi::centre(chips[0].rect));
    EXPECT_EQ(ui.state.category, "");
    // All clears the category but leaves the favourites filter on; with no category chosen the
    // heading comes back.
    EXPECT_EQ(rowTexts(ui.browser->view().rows), (std::vector<std::string>{"# Kick", "Beater Click"}));
    ui.click(PresetUi::centre(chips.back().rect));
    EXPECT_FALSE(ui.state.favouritesOnly);
    EXPECT_TRUE(take().empty());
}

TEST_F(PresetBrowserTest, SearchFiltersWhileTypingAndCommitsOrCancels) {
    PresetUi ui(context.ports());
    open(ui);
    const Point search = PresetUi::centre(ui.browser->geometry().search);
    ui.click(search);
    ASSERT_EQ(ui.root.editing(), ui.browser);
    ui.type("ROOM");
    ui.frame();
    // Capitals find the names all the same, and the list follows the edit buffer while the
    // committed search is still empty.
    EXPECT_EQ(names(ui.browser->view().filtered), (std::vector<std::string>{"Longer Room", "Dry Room"}));
    EXPECT_EQ(ui.state.search, "");
    ui.key(KeyCode::Escape); // cancels: the committed search stays
    EXPECT_EQ(ui.root.editing(), nullptr);
    EXPECT_EQ(ui.browser->view().filtered.size(), 8u);
    EXPECT_TRUE(ui.state.browserOpen);

    ui.state.firstColumn = 2;
    ui.click(search);
    ui.type("kick");
    ui.key(KeyCode::Enter);
    EXPECT_EQ(ui.state.search, "kick");
    EXPECT_EQ(ui.state.firstColumn, 0);
    // Beater Click does not have the word in its name; it is found through its category Kick, so
    // the search covers both.
    EXPECT_EQ(names(ui.browser->view().filtered), (std::vector<std::string>{"Kick Punch", "Kick Tight", "Beater Click"}));

    // A press anywhere while typing commits the search and does nothing else.
    ui.click(search);
    ui.type("zzz");
    ui.frame();
    EXPECT_TRUE(ui.browser->view().filtered.empty());
    ui.click(rowPoint(ui, 1, 60));
    EXPECT_EQ(ui.state.search, "zzz");
    EXPECT_TRUE(take().empty());
    ui.frame(); // "No preset found"
}

TEST_F(PresetBrowserTest, UpAndDownStepThroughTheListWithoutWrapping) {
    PresetUi ui(context.ports());
    open(ui);
    ui.state.category = "Room";
    struct Case {
        const char* current;
        KeyCode key;
        const char* loaded;
    };
    // With no current preset Down starts at the first and Up at the last, and Down from a preset
    // outside the list also starts at the first. At either end the step stays put and still loads
    // the same preset again.
    const Case cases[] = {
        {"", KeyCode::Down, "Longer Room"},         {"", KeyCode::Up, "Dry Room"},
        {"Kick Punch", KeyCode::Down, "Longer Room"}, // not in the filtered list
        {"Longer Room", KeyCode::Down, "Dry Room"}, {"Dry Room", KeyCode::Down, "Dry Room"},
        {"Longer Room", KeyCode::Up, "Longer Room"},
    };
    for (const Case& c : cases) {
        context.presets.preset = c.current;
        ui.key(c.key);
        EXPECT_EQ(take(), (std::vector<std::string>{std::string("preset ") + c.loaded})) << c.current;
    }
    // While the search is typed the keys step through what it shows.
    ui.state.category.clear();
    ui.click(PresetUi::centre(ui.browser->geometry().search));
    ui.type("kick t");
    context.presets.preset.clear();
    // Kick Punch heads the unfiltered list but does not match, so the step goes to Kick Tight. The
    // key leaves the typing going.
    ui.key(KeyCode::Down);
    EXPECT_EQ(take(), (std::vector<std::string>{"preset Kick Tight"}));
    EXPECT_EQ(ui.root.editing(), ui.browser);
}

TEST_F(PresetBrowserTest, SteppingBringsTheColumnIntoViewAndTheWheelScrollsWithinTheList) {
    context.presets.entries = manyUserPresets(100); // 101 rows: six columns, four in view
    PresetUi ui(context.ports());
    open(ui);
    ui.key(KeyCode::Up); // the last preset, in column 5
    EXPECT_EQ(take(), (std::vector<std::string>{"preset User 1099"}));
    // The last preset is row 100, and 100 / 17 puts it in column 5; with four columns in view the
    // first has to be 5 - 3 = 2.
    EXPECT_EQ(ui.state.firstColumn, 2);
    context.presets.preset = "User 1000";
    ui.key(KeyCode::Down);
    EXPECT_EQ(ui.state.firstColumn, 0);

    const Point list{400, 300};
    // Each pair is the wheel delta and the first column after it, starting from 0. One event moves
    // one column, even for a delta of 3, a delta of 0 counts like a negative one, and the ends are
    // 0 and 6 - 4 = 2.
    const std::pair<float, int> steps[] = {{-1, 1}, {-1, 2}, {-1, 2}, {1, 1}, {0, 2}, {3, 1}, {1, 0}, {1, 0}};
    for (const auto& [delta, first] : steps) {
        ui.root.wheel(list, delta, false);
        EXPECT_EQ(ui.state.firstColumn, first) << delta;
    }

    context.presets.entries = factoryLike(); // fits into the visible columns
    ui.build();
    open(ui);
    ui.root.wheel(list, -1, false);
    EXPECT_EQ(ui.state.firstColumn, 0);
}

TEST_F(PresetBrowserTest, ReadsThePresetsEachTimeItOpens) {
    PresetUi ui(context.ports());
    open(ui);
    EXPECT_EQ(ui.browser->entries().size(), 8u);
    context.presets.entries.push_back({"Later", "User", false});
    ui.frame();
    EXPECT_EQ(ui.browser->entries().size(), 8u);
    ui.key(KeyCode::Escape);
    // A frame drawn while shut comes first, so the next one belongs to a new opening.
    ui.frame();
    open(ui);
    EXPECT_EQ(ui.browser->entries().size(), 9u);
    // A rebuild while open gives a new browser that reads them again.
    context.presets.entries.pop_back();
    // The open flag lives in ui.state and outlasts the rebuild, so the new browser starts open.
    ui.build();
    ui.frame();
    EXPECT_EQ(ui.browser->entries().size(), 8u);
}

TEST_F(PresetBrowserTest, CountSaysHowManyAndWhenTheUserFolderCouldNotBeRead) {
    EXPECT_EQ(ui::browserCountText(0, false), "0 presets");
    EXPECT_EQ(ui::browserCountText(1, false), "1 preset");
    EXPECT_EQ(ui::browserCountText(16, true), "16 presets, user folder unreadable");
}

TEST_F(PresetBrowserTest, EscapeAndCloseShutItAndShutItTakesNothing) {
    PresetUi ui(context.ports());
    open(ui);
    // The open browser gets the keys without anything being edited, which is how Escape reaches
    // it.
    EXPECT_EQ(ui.root.keyWidget(), ui.browser);
    EXPECT_EQ(ui.browser->help().title, "Preset browser");
    ui.key(KeyCode::Escape);
    EXPECT_FALSE(ui.state.browserOpen);
    EXPECT_EQ(ui.root.keyWidget(), nullptr);
    // The widget still exists while shut; it drops out of the hit test, the keys and the help
    // instead.
    EXPECT_EQ(ui.root.widgetAt({400, 300}), nullptr);
    EXPECT_FALSE(ui.browser->help().present);
    ui.frame();

    open(ui);
    ui.click(PresetUi::centre(ui.browser->geometry().close));
    EXPECT_FALSE(ui.state.browserOpen);
    ui.click({400, 300}); // nothing there while shut
    EXPECT_TRUE(take().empty());
}

} // namespace
} // namespace kit::test
