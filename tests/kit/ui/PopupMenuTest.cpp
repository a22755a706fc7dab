// The popup menu as the root shows it, without a window: drawn on a canvas that only measures
// and records, so that layout, hover, presses and highlights can be checked in logical units.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "kit/menu/HostMenuBuilder.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/widgets/controls/ParameterMenu.h"
#include "kit/ui/PopupMenu.h"
#include "kit/ui/WidgetRoot.h"
#include "tests/kit/support/FakeParameterPort.h"
#include "tests/kit/support/HeadlessCanvas.h"
#include "tests/kit/support/HostMenuCalls.h"
#include "tests/kit/support/TestBrand.h"
#include "tests/kit/support/TestProduct.h"
#include "tests/kit/ui/RecordingWidget.h"

namespace kit::test {
namespace {

using ui::MenuItem;
using ui::MenuItemKind;
using ui::MenuPanel;
using ui::Point;
using ui::PopupMenu;
using ui::Rect;

// An item without an action holds an empty std::function, which is enough for tests that look at
// layout or hover alone.
MenuItem entry(std::string label, std::function<void()> action = {}, bool enabled = true) {
    return {.kind = MenuItemKind::Entry, .label = std::move(label), .enabled = enabled, .action = std::move(action)};
}
// Separators and titles are built disabled, so the press and highlight tests meet them as rows
// that cannot be chosen.
MenuItem separator() { return {.kind = MenuItemKind::Separator, .enabled = false}; }
MenuItem title(std::string label) { return {.kind = MenuItemKind::Title, .label = std::move(label), .enabled = false}; }
MenuItem check(std::string label, bool checked) { return {.kind = MenuItemKind::Check, .label = std::move(label), .checked = checked}; }
MenuItem submenu(std::string label, std::vector<MenuItem> items, bool enabled = true) {
    return {.kind = MenuItemKind::Submenu, .label = std::move(label), .enabled = enabled, .items = std::move(items)};
}

Point centre(Rect r) { return {r.x + r.width / 2, r.y + r.height / 2}; }

void expectRect(Rect got, Rect want, const std::string& what) {
    EXPECT_FLOAT_EQ(got.x, want.x) << what;
    EXPECT_FLOAT_EQ(got.y, want.y) << what;
    EXPECT_FLOAT_EQ(got.width, want.width) << what;
    EXPECT_FLOAT_EQ(got.height, want.height) << what;
}

// A test opens a menu, which is drawn at once, then reads the panels' rectangles from that frame
// and aims the pointer at them. Hovering draws again, so a submenu opened by the move has its own
// rectangles before the next step uses them. Text is measured through the same canvas that draws
// the menu, which lets expected widths be computed instead of written down.
class PopupMenuTest : public ::testing::Test {
protected:
    PopupMenuTest() { root.reset({400.0f, 300.0f}); }

    // Opening replaces a popup that is still showing, so table-driven tests can call this in a
    // loop without closing the previous menu. The root's current size becomes the area the menu
    // must fit in; reset the root first to test another size.
    PopupMenu* open(std::vector<MenuItem> items, Point pos) {
        root.openPopup(std::make_unique<PopupMenu>(std::move(items), pos, root.size()));
        draw();
        return menu();
    }
    // The cast holds while the open popup is a PopupMenu, as it is after open or
    // openParameterMenu. Once the menu has closed this returns null, so the panel helpers below
    // need an open menu.
    PopupMenu* menu() const { return static_cast<PopupMenu*>(root.popup()); }
    const MenuPanel& panel(std::size_t i) const { return menu()->panels().at(i); }
    void draw() {
        canvas.frame(root.size(), [&](NVGcontext* vg) { root.draw(vg, 0.0); });
    }
    // Hovers an item of an open panel, then draws, as the editor does between events.
    void hover(std::size_t p, std::size_t item) {
        root.pointerMove(centre(panel(p).itemRects.at(item)), false);
        draw();
    }
    // Unlike hover, this does not draw afterwards, and the press may destroy the menu; references
    // to its panels must not be used after it.
    void pressItem(std::size_t p, std::size_t item) { root.pointerPress(centre(panel(p).itemRects.at(item)), false, false); }
    float mono(const std::string& s) { return ui::textWidth(canvas.vg(), s, "mono", 12.0f, 0.0f); }
    std::vector<std::string> take() { return std::exchange(log, {}); }

    HeadlessCanvas canvas{false}; // exact path bounds, no anti-aliasing fringe
    std::vector<std::string> log;
    FakeParameterPort parameters{kTestParams, std::size(kTestParams)};
    ui::WidgetRoot root; // last: its popup's actions refer to the members above
};

TEST_F(PopupMenuTest, CanvasMeasuresTheEditorFonts) {
    ASSERT_NE(canvas.vg(), nullptr);
    // This lower bound gives the next check its meaning: a canvas that measured all text as zero
    // would still satisfy 0 = 2 × 0.
    EXPECT_GT(mono("Reset to 1.00"), 50.0f);
    EXPECT_FLOAT_EQ(mono("WWWW"), 2 * mono("WW")) << "a monospaced font";
}

TEST_F(PopupMenuTest, PanelLayout) {
    open({entry("A"), separator(), title("Host"), submenu("S", {entry("x")})}, {20, 30});
    const MenuPanel& p = panel(0);
    // The height is 5 of padding above and below plus the rows: 10 + 26 + 9 + 24 + 26 = 95. Rows
    // start at 30 + 5 = 35 and follow without gaps at 61, 70 and 94, and each is 150 - 10 = 140
    // wide.
    expectRect(p.rect(), {20, 30, 150, 10 + 26 + 9 + 24 + 26}, "panel");
    ASSERT_EQ(p.itemRects.size(), 4u);
    expectRect(p.itemRects[0], {25, 35, 140, 26}, "entry");
    expectRect(p.itemRects[1], {25, 61, 140, 9}, "separator");
    expectRect(p.itemRects[2], {25, 70, 140, 24}, "title");
    expectRect(p.itemRects[3], {25, 94, 140, 26}, "submenu");
}

TEST_F(PopupMenuTest, PanelWidthFollowsTheWidestLabel) {
    const std::string longLabel = "A label far wider than the least width";
    const std::string longTitle = "a title in capitals and far wider";
    struct Case {
        const char* what;
        std::vector<MenuItem> items;
        float width;
    };
    const float caption = ui::captionWidth(canvas.vg(), longTitle);
    // The least width is 150. Beyond that, the widest label gets 48 more, or 64 when the panel
    // holds a check item, even if the long label belongs to a plain entry. An empty menu keeps its
    // padding, hence the height of 10.
    const Case cases[] = {
        {"empty", {}, 150},
        {"short labels", {entry("Short"), check("On", true)}, 150},
        {"long entry", {entry(longLabel)}, mono(longLabel) + 16 + 32},
        {"long entry beside a check item", {entry(longLabel), check("x", false)}, mono(longLabel) + 32 + 32},
        {"long title in capitals", {title(longTitle)}, caption + 16 + 32},
    };
    EXPECT_GT(caption, mono(longTitle)) << "captions are wider: capitals and letter spacing";
    for (const Case& c : cases) {
        open(c.items, {10, 10});
        EXPECT_FLOAT_EQ(panel(0).w, c.width) << c.what;
        if (c.items.empty()) {
            EXPECT_FLOAT_EQ(panel(0).h, 10) << c.what;
        }
    }
}

TEST_F(PopupMenuTest, TopPanelStaysInsideTheRoot) {
    struct Case {
        const char* what;
        Point size;
        Point pos;
        Point at;
    };
    // One entry: 150 by 36.
    const Case cases[] = {
        {"room everywhere", {400, 300}, {100, 50}, {100, 50}},
        {"near the right edge: ends 4 inside", {400, 300}, {390, 50}, {246, 50}},
        {"just fits on the right", {400, 300}, {246, 50}, {246, 50}},
        {"near the bottom: moves up to end 4 above", {400, 300}, {100, 290}, {100, 260}},
        {"beyond the top left", {400, 300}, {-20, -5}, {4, 4}},
        {"root narrower than the panel", {100, 300}, {50, 50}, {4, 50}},
        {"root lower than the panel: never above 4", {400, 30}, {50, 20}, {50, 4}},
    };
    for (const Case& c : cases) {
        // The root is reset before each menu opens, because open passes the root's size to the
        // menu. In a 400 by 300 root the panel may start at 400 - 4 - 150 = 246 across and 300 - 4
        // - 36 = 260 down at most. If the root is too small, that limit turns negative, as in 100
        // - 4 - 150 = -54, and the margin of 4 at the left and top wins.
        root.reset(c.size);
        open({entry("Only")}, c.pos);
        EXPECT_EQ(menu()->items().size(), 1u) << c.what << ": a lone row is never folded away";
        EXPECT_FLOAT_EQ(panel(0).x, c.at.x) << c.what;
        EXPECT_FLOAT_EQ(panel(0).y, c.at.y) << c.what;
    }
}

TEST_F(PopupMenuTest, HoverOpensAndClosesSubmenus) {
    open({entry("A"), submenu("S", {entry("x"), entry("y")}), entry("B"), submenu("Off", {entry("z")}, false),
          submenu("Empty", {})},
         {10, 10});
    // The parent spans 10 to 160 across and its second row starts at 10 + 5 + 26 = 41. The submenu
    // therefore starts at 160 - 2 = 158 and at 41 - 5 = 36, and its two rows make it 10 + 52 = 62
    // high.
    hover(0, 1);
    ASSERT_EQ(menu()->panels().size(), 2u);
    // The submenu opens 2 units over its parent's right edge, its first row level with its item.
    expectRect(panel(1).rect(), {158, 36, 150, 62}, "submenu");
    EXPECT_FLOAT_EQ(panel(1).itemRects[0].y, panel(0).itemRects[1].y);

    hover(1, 1);
    EXPECT_EQ(menu()->panels().size(), 2u) << "moving onto the submenu keeps it open";
    EXPECT_EQ(panel(1).hovered, 1);
    EXPECT_EQ(panel(0).hovered, 1);

    // This point lies outside both panels. The submenu drops its hover to -1, while the parent
    // keeps row 1 marked because that row's submenu is still open.
    root.pointerMove({390, 290}, false);
    EXPECT_EQ(menu()->panels().size(), 2u) << "moving off every panel closes nothing";
    EXPECT_EQ(panel(1).hovered, -1);
    EXPECT_EQ(panel(0).hovered, 1);

    hover(0, 2);
    EXPECT_EQ(menu()->panels().size(), 1u) << "another item of the parent closes it";
    // Row 3 has an item to show but is disabled, and row 4 is enabled but has nothing to show;
    // either condition alone must keep a submenu shut.
    for (const std::size_t closed : {3u, 4u}) {
        hover(0, closed);
        EXPECT_EQ(menu()->panels().size(), 1u) << "disabled or empty submenus do not open: " << closed;
    }
    hover(0, 1);
    EXPECT_EQ(menu()->panels().size(), 2u) << "and it opens again";
}

TEST_F(PopupMenuTest, SubmenuWithoutRoomOnTheRightOpensLeftOfItsParent) {
    // The parent is pushed left to 246. A submenu on its right would run from 394 to 544, past the
    // limit of 396, so it goes to the other side and starts at 246 + 2 - 150 = 98.
    open({submenu("S", {entry("x")})}, {300, 10});
    EXPECT_FLOAT_EQ(panel(0).x, 246);
    hover(0, 0);
    ASSERT_EQ(menu()->panels().size(), 2u);
    EXPECT_FLOAT_EQ(panel(1).x, 248 - 150) << "ends at its parent's left edge plus 2";

    open({submenu("S", {entry("x")})}, {10, 280});
    hover(0, 0);
    EXPECT_FLOAT_EQ(panel(1).y, 300 - 4 - 36) << "a submenu moves up as the top panel does";
}

TEST_F(PopupMenuTest, PressRules) {
    // This widget fills the whole root and logs what reaches it, so an empty log after the outside
    // press shows that the menu kept the press to itself.
    RecordingWidget* below = root.make<RecordingWidget>("below", Rect{0, 0, 400, 300}, log);
    std::vector<std::string> acted;
    // Each action captures the shared list by reference and its own name by value, so the list
    // tells which item ran and in what order.
    const auto act = [&acted](const char* what) { return [&acted, what] { acted.push_back(what); }; };
    const auto items = [&] {
        return std::vector<MenuItem>{entry("Go", act("go")), check("Tick", false), title("Title"), separator(),
                                     entry("Grey", act("grey"), false), submenu("S", {entry("Inner", act("inner"))})};
    };
    struct Case {
        const char* what;
        std::size_t item;
        bool closes;
        std::vector<std::string> log;
    };
    // The check item has an empty action: pressing it must still close the menu, and must not call
    // the empty std::function, which would throw.
    const Case cases[] = {
        {"entry", 0, true, {"go"}},      {"check without action", 1, true, {}}, {"title", 2, false, {}},
        {"separator", 3, false, {}},     {"disabled entry", 4, false, {}},      {"submenu item", 5, false, {}},
    };
    for (const Case& c : cases) {
        open(items(), {10, 10});
        pressItem(0, c.item);
        EXPECT_EQ(root.popup() == nullptr, c.closes) << c.what;
        EXPECT_EQ(std::exchange(acted, {}), c.log) << c.what;
    }

    open(items(), {10, 10});
    // Two units in from the corner is inside the panel but within its padding of 5, so the press
    // hits no row and the menu stays.
    root.pointerPress({panel(0).x + 2, panel(0).y + 2}, false, false);
    EXPECT_NE(root.popup(), nullptr) << "the panel's padding";
    hover(0, 5);
    pressItem(1, 0);
    EXPECT_EQ(root.popup(), nullptr);
    EXPECT_EQ(std::exchange(acted, {}), (std::vector<std::string>{"inner"})) << "an entry in a submenu";

    // The menu is 147 high and ends at 157, so the press at 300, 250 misses it. The log is emptied
    // first so that earlier events cannot be mistaken for this press.
    open(items(), {10, 10});
    take();
    root.pointerPress({300, 250}, false, false);
    EXPECT_EQ(root.popup(), nullptr) << "a press outside closes the menu";
    EXPECT_TRUE(acted.empty());
    EXPECT_TRUE(take().empty()) << "and reaches nothing below";
    EXPECT_FALSE(below->pressed());
}

TEST_F(PopupMenuTest, HighlightOnlyOnTheHoveredEnabledItem) {
    // The palette is a global pointer, so it has to be put back at the end. The checks in between
    // are EXPECTs, which do not return early and so do not skip that last line.
    const ui::Palette* before = ui::currentPalette;
    ui::currentPalette = &kLavender;
    // A highlight is recognised as a fill in the dim accent colour whose left, top and width equal
    // the row's. These are compared exactly, which works because the canvas records path bounds
    // without a fringe. The checks that expect no highlight also rely on the marks holding the
    // latest frame alone.
    const auto dimFillAt = [&](Rect r) {
        const NVGcolor dim = ui::colour(ui::currentPalette->accentDim);
        for (const auto& m : canvas.marks)
            if (m.kind == HeadlessCanvas::Kind::Fill && m.colour.r == dim.r && m.colour.g == dim.g &&
                m.colour.b == dim.b && m.bounds.x == r.x && m.bounds.y == r.y && m.bounds.width == r.width)
                return true;
        return false;
    };
    open({entry("A"), entry("Grey", {}, false)}, {10, 10});
    EXPECT_FALSE(dimFillAt(panel(0).itemRects[0]));
    hover(0, 0);
    EXPECT_TRUE(dimFillAt(panel(0).itemRects[0]));
    hover(0, 1);
    EXPECT_FALSE(dimFillAt(panel(0).itemRects[0]));
    EXPECT_FALSE(dimFillAt(panel(0).itemRects[1])) << "a disabled item is never highlighted";
    ui::currentPalette = before;
}

// ---- the parameter's menu, as the editor opens it on a right click ----

TEST_F(PopupMenuTest, ResetFromTheMenuIsOneUndoStepAndClosesIt) {
    // A real plug-in is used here instead of the fake port, since the test looks at its undo
    // history. It is declared before the editor root, so the root and any menu left in it are
    // destroyed first.
    TestProduct plugin;
    ui::WidgetRoot editor;
    editor.reset({400, 300});
    plugin.edits().setParameter(kGain, 0.5);
    ASSERT_TRUE(ui::openParameterMenu(editor, plugin.editorPorts().parameters, kGain, {50, 60}));
    canvas.frame(editor.size(), [&](NVGcontext* vg) { editor.draw(vg, 0.0); });
    // This refers into the popup, which the press below closes and destroys, so the panel is read
    // before that point and not after.
    const auto& top = static_cast<PopupMenu*>(editor.popup())->panels()[0];
    ASSERT_EQ(top.itemRects.size(), 1u);
    EXPECT_FLOAT_EQ(top.x, 50);
    // The editor brackets every left press and release.
    plugin.history().beginChange();
    editor.pointerPress(centre(top.itemRects[0]), false, false);
    editor.pointerRelease();
    plugin.history().endAllChanges();
    EXPECT_EQ(editor.popup(), nullptr);
    EXPECT_EQ(plugin.params().getValue(kGain), 1.0);
    // The count covers the reset alone: setting the gain to 0.5 earlier added no step, and undoing
    // this one brings that 0.5 back.
    EXPECT_EQ(plugin.history().live().undoCount(), 1u);
    plugin.history().undo();
    EXPECT_EQ(plugin.params().getValue(kGain), 0.5);
}

TEST_F(PopupMenuTest, ParameterMenuWithTheHostsItems) {
    // The host begins a submenu and returns without ending it; the submenu must still appear, with
    // the check item inside.
    parameters.hostMenu = [](std::uint32_t, const clap_context_menu_builder& b) {
        const HostMenuCalls host(b);
        host.entry("Automate", 7);
        host.begin("Modulate");
        host.check("LFO", 8, true);
        return true;
    };
    ASSERT_TRUE(ui::openParameterMenu(root, parameters, kToggle, {20, 20}));
    draw();
    ASSERT_EQ(panel(0).itemRects.size(), 4u) << "reset, separator, Automate, Modulate";
    hover(0, 3);
    pressItem(1, 0);
    EXPECT_EQ(root.popup(), nullptr);
    // The log entry holds the parameter's id, 2 for the toggle, then the action id 8 that the host
    // gave its item.
    EXPECT_EQ(parameters.log, (std::vector<std::string>{"perform 2 8"}));

    EXPECT_FALSE(ui::openParameterMenu(root, parameters, 99, {20, 20}));
    EXPECT_EQ(root.popup(), nullptr) << "an id outside the table opens nothing";
}

// A host that adds thousands of items or nests deeply still gets a menu whose every panel lies
// inside the root and whose every item can be reached.
TEST_F(PopupMenuTest, FloodedMenuStaysOnScreenAndReachable) {
    parameters.hostMenu = [](std::uint32_t, const clap_context_menu_builder& b) {
        const HostMenuCalls host(b);
        // The label's text lives until the call returns, so the builder has to copy it by then;
        // the labels read further down depend on that.
        for (int i = 0; i < 5000; ++i) host.entry(("Item " + std::to_string(i)).c_str(), static_cast<clap_id>(i));
        return true;
    };
    ASSERT_TRUE(ui::openParameterMenu(root, parameters, kGain, {100, 100}));
    draw();
    int entries = 0;
    std::string last;
    // Between the margins a panel has 296 - 4 - 10 = 282 units for rows, so ten entries of 26 fit
    // at most and the rest sit behind a trailing submenu. The loop follows that last row from
    // panel to panel until a panel ends in something else.
    for (std::size_t level = 0;; ++level) {
        const MenuPanel& p = panel(level);
        EXPECT_GE(p.y, 4.0f) << level;
        EXPECT_LE(p.y + p.h, 296.0f) << level;
        EXPECT_GE(p.x, 4.0f) << level;
        for (const MenuItem& item : *p.items) {
            if (item.kind != MenuItemKind::Entry) continue;
            ++entries;
            last = item.label;
        }
        const MenuItem& tail = p.items->back();
        if (tail.kind != MenuItemKind::Submenu) break;
        EXPECT_EQ(tail.label, PopupMenu::kMoreLabel);
        // Hovering adds a panel and may move the existing ones, so the references to this panel
        // and its last item are not used after this call.
        hover(level, p.items->size() - 1);
        ASSERT_EQ(menu()->panels().size(), level + 2);
    }
    // The extra 1 is the reset entry. Ending at Item 255 means the first 256 host items were kept
    // in order, Item 0 to Item 255, which makes 257 entries.
    EXPECT_EQ(entries, 1 + static_cast<int>(clap::HostMenuBuilder::kMaxItems));
    EXPECT_EQ(last, "Item 255");
    const std::size_t deepest = menu()->panels().size() - 1;
    pressItem(deepest, panel(deepest).items->size() - 1);
    EXPECT_EQ(parameters.log, (std::vector<std::string>{"perform 0 255"}));
}

TEST_F(PopupMenuTest, DeepSubmenusCascadeInsideTheRoot) {
    parameters.hostMenu = [](std::uint32_t, const clap_context_menu_builder& b) {
        const HostMenuCalls host(b);
        for (int i = 0; i < 100; ++i) host.begin(("Level " + std::to_string(i + 1)).c_str());
        host.entry("Deepest", 1);
        return true;
    };
    ASSERT_TRUE(ui::openParameterMenu(root, parameters, kGain, {20, 20}));
    draw();
    // Row 2 is the first host submenu, after the reset entry and the separator. In the deeper
    // panels the nested submenu is the first row, so the loop hovers row 0.
    hover(0, 2);
    // Panel 0 counts towards the depth. With a limit of 3, the hover above opens panel 1, level 1
    // opens panel 2, and the hover on level 2 opens nothing, leaving 3 panels. A level that failed
    // to open would make the bounds-checked panel lookup throw.
    for (std::size_t level = 1; level < clap::HostMenuBuilder::kMaxDepth; ++level) {
        const MenuPanel& p = panel(level);
        EXPECT_GE(p.x, 4.0f) << level;
        EXPECT_LE(p.x + p.w, 396.0f) << level;
        hover(level, 0);
    }
    EXPECT_EQ(menu()->panels().size(), clap::HostMenuBuilder::kMaxDepth) << "the last level has nothing to open";
}

} // namespace
} // namespace kit::test
