/*
 * Runs a cascading menu as a stack of panels, one per open level. The constructor folds long
 * levels and pushes the top panel; move then cuts the stack back or pushes a submenu, and press
 * runs an item's action. A new panel has only an anchor until draw lays it out, and until then
 * hitAt cannot find it, so a draw has to come between opening a level and pointing into it.
 */
#include "kit/ui/PopupMenu.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/brand/Palette.h"
#include "kit/ui/TextStyle.h"

namespace kit::ui {
namespace {

// Rows a panel may hold: its padding and rows stay inside the root's 4-unit margins.
float rowRoom(Point rootSize) { return rootSize.y - 8.0f - 10.0f; }

// Moves the rows of a level that do not fit into a "More" submenu at its end, and the same
// for every submenu. At least one row stays on each level, so this always ends.
void foldToFit(std::vector<MenuItem>& items, float room) {
    // With a root 118 high the room is 100. Of five 26-unit entries three fit, using 78, but the
    // "More" row would make 104, so one is given back: two entries and "More" stay, and three
    // entries move down.
    float used = 0.0f;
    std::size_t keep = 0;
    while (keep < items.size() && used + menuItemHeight(items[keep].kind) <= room)
        used += menuItemHeight(items[keep++].kind);
    // Make room for the "More" row itself.
    while (keep < items.size() && keep > 1 && used + menuItemHeight(MenuItemKind::Submenu) > room)
        used -= menuItemHeight(items[--keep].kind);
    keep = std::max<std::size_t>(keep, 1);
    if (keep < items.size()) {
        MenuItem rest{.kind = MenuItemKind::Submenu, .label = PopupMenu::kMoreLabel};
        rest.items.assign(std::make_move_iterator(items.begin() + static_cast<std::ptrdiff_t>(keep)),
                          std::make_move_iterator(items.end()));
        items.resize(keep);
        items.push_back(std::move(rest));
    }
    for (MenuItem& item : items)
        if (item.kind == MenuItemKind::Submenu) foldToFit(item.items, room);
}

// Measures each kind in the style drawPanel draws it with, titles as upper-case captions, so the
// panel is wide enough for its text.
float labelWidth(NVGcontext* vg, const MenuItem& item) {
    if (item.label.empty()) return 0.0f;
    if (item.kind == MenuItemKind::Title) return captionWidth(vg, item.label);
    return textWidth(vg, item.label, kValueStyle.font, kValueStyle.size, 0.0f);
}

} // namespace

PopupMenu::PopupMenu(std::vector<MenuItem> items, Point pos, Point rootSize)
    : items_(std::move(items)), rootSize_(rootSize) {
    // Folding comes before any panel exists, because it moves items and reallocates the vectors
    // that panels point into.
    foldToFit(items_, rowRoom(rootSize));
    MenuPanel top;
    top.items = &items_;
    top.anchorX = pos.x;
    top.anchorY = pos.y;
    top.parentLeft = pos.x;
    panels_.push_back(std::move(top));
}

PopupMenu::Hit PopupMenu::hitAt(Point pos) const {
    // Searched from the deepest level up, since a submenu overlaps its parent by 2 units and is
    // drawn over it.
    for (std::size_t i = panels_.size(); i-- > 0;)
        if (panels_[i].rect().contains(pos)) return {static_cast<int>(i), panels_[i].itemAt(pos)};
    return {};
}

void PopupMenu::move(Point pos) {
    const Hit hit = hitAt(pos);
    // Outside every panel the open levels stay as they are, and only the deepest one loses its
    // highlight.
    if (hit.panel < 0) {
        panels_.back().hovered = -1;
        return;
    }
    const auto index = static_cast<std::size_t>(hit.panel);
    const bool last = index + 1 == panels_.size();
    // Going back from a submenu to the row that opened it leaves the submenu open. Another row, or
    // the padding, closes the levels beyond this panel.
    if (hit.item == panels_[index].hovered && !last) return;
    panels_.resize(index + 1);
    MenuPanel& panel = panels_[index];
    panel.hovered = hit.item;
    if (hit.item < 0) return;
    const MenuItem& item = (*panel.items)[static_cast<std::size_t>(hit.item)];
    if (item.kind != MenuItemKind::Submenu || !item.enabled || item.items.empty()) return;
    MenuPanel sub;
    sub.items = &item.items;
    // The submenu overlaps its parent by 2 units on whichever side it opens. Raising it by the
    // 5-unit panel padding lines up the first row with the parent row: for a row at y 100 the
    // anchor is 95 and the rows start at 100.
    sub.anchorX = panel.x + panel.w - 2.0f;
    sub.anchorY = panel.itemRects[static_cast<std::size_t>(hit.item)].y - 5.0f;
    sub.parentLeft = panel.x + 2.0f;
    panels_.push_back(std::move(sub)); // panel is not used beyond this point
}

bool PopupMenu::press(Point pos) {
    // Looks the item up from the position instead of the stored hover, so a press needs no move
    // before it.
    const Hit hit = hitAt(pos);
    if (hit.panel < 0) return true;
    if (hit.item < 0) return false;
    const MenuItem& item = (*panels_[static_cast<std::size_t>(hit.panel)].items)[static_cast<std::size_t>(hit.item)];
    if (!item.enabled || (item.kind != MenuItemKind::Entry && item.kind != MenuItemKind::Check)) return false;
    // The root keeps this menu alive until the press returns, whatever the action does.
    if (item.action) item.action();
    return true;
}

void PopupMenu::draw(NVGcontext* vg) {
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        MenuPanel& panel = panels_[i];
        // Layout gives a width of at least 150, so 0 marks a panel not yet placed and each panel
        // is laid out once.
        if (panel.w == 0.0f)
            layOutPanel(panel, rootSize_, i == 0, [vg](const MenuItem& item) { return labelWidth(vg, item); });
        drawPanel(vg, panel);
    }
}

void PopupMenu::drawPanel(NVGcontext* vg, const MenuPanel& panel) const {
    roundedRectPath(vg, panel.rect(), 4.0f);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);
    roundedRectPath(vg, {panel.x + 0.5f, panel.y + 0.5f, panel.w - 1.0f, panel.h - 1.0f}, 4.0f);
    nvgStrokeWidth(vg, 1.0f);
    nvgStrokeColor(vg, colour(kRule));
    nvgStroke(vg);

    const bool checks = hasCheckItem(*panel.items);
    // These offsets must match the allowance layOutPanel reserves, or labels outgrow the panel.
    const float tx = panel.x + (checks ? 32.0f : 16.0f);
    for (std::size_t i = 0; i < panel.items->size(); ++i) {
        const MenuItem& item = (*panel.items)[i];
        const Rect r = panel.itemRects[i];
        const float cy = r.y + r.height / 2.0f;
        if (item.kind == MenuItemKind::Separator) {
            nvgBeginPath(vg);
            nvgMoveTo(vg, r.x + 6.0f, cy);
            nvgLineTo(vg, r.x + r.width - 6.0f, cy);
            nvgStrokeWidth(vg, 1.0f);
            nvgStrokeColor(vg, colour(kRule));
            nvgStroke(vg);
            continue;
        }
        if (item.kind == MenuItemKind::Title) {
            drawCaption(vg, tx, cy, item.label, colour(kTextDim), kAlignLeft + kAlignMiddle);
            continue;
        }
        // The hover index is also stored for disabled rows, so it is not enough to highlight one.
        const bool highlighted = panel.hovered == static_cast<int>(i) && item.enabled;
        if (highlighted) {
            nvgBeginPath(vg);
            nvgRect(vg, r.x, r.y, r.width, r.height);
            nvgFillColor(vg, paletteColour(&Palette::accentDim, kKeyHover));
            nvgFill(vg);
            nvgBeginPath(vg);
            nvgRect(vg, r.x, r.y, 2.0f, r.height);
            nvgFillColor(vg, paletteColour(&Palette::accent, kTextBright));
            nvgFill(vg);
        }
        const NVGcolor accentText = paletteColour(&Palette::accentText, kTextBright);
        const NVGcolor text = !item.enabled ? colour(kTextFaint) : highlighted ? accentText : colour(kTextBright);
        drawText(vg, tx, cy, item.label, kValueStyle.font, kValueStyle.size, text, kAlignLeft + kAlignMiddle, 0.0f);
        // The dot is centred 20 units in and its halo ends at 30, just short of the labels at 32.
        // A disabled item shows unlit even when checked.
        if (item.kind == MenuItemKind::Check) drawIndicator(vg, {panel.x + 20.0f, cy}, item.checked && item.enabled);
        if (item.kind == MenuItemKind::Submenu) {
            const float v = r.x + r.width - 10.0f;
            nvgBeginPath(vg);
            nvgMoveTo(vg, v - 4.0f, cy - 4.0f);
            nvgLineTo(vg, v, cy);
            nvgLineTo(vg, v - 4.0f, cy + 4.0f);
            nvgStrokeWidth(vg, 1.5f);
            nvgLineCap(vg, NVG_BUTT);
            nvgStrokeColor(vg, !item.enabled ? colour(kTextFaint) : highlighted ? accentText : colour(kTextDim));
            nvgStroke(vg);
        }
    }
}

} // namespace kit::ui
