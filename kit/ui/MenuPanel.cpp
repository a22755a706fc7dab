/*
 * Computes the geometry of one menu level and finds rows in it. layOutPanel adds up the row
 * heights, takes the widest label, fits the result into the root and fills itemRects with one
 * rectangle per item in item order, which is why the index from itemAt is also valid for the
 * items.
 */
#include "kit/ui/MenuPanel.h"

#include <algorithm>

namespace kit::ui {
namespace {

constexpr float kMargin = 4.0f;       // between a panel and the root's edges
constexpr float kPadding = 5.0f;      // between a panel's edge and its rows
constexpr float kMinimumWidth = 150.0f;
constexpr float kLabelExtra = 32.0f;  // beside the label, besides the allowance

} // namespace

int MenuPanel::itemAt(Point pos) const {
    for (std::size_t i = 0; i < itemRects.size(); ++i)
        if (itemRects[i].contains(pos)) return static_cast<int>(i);
    return -1;
}

float menuItemHeight(MenuItemKind kind) {
    switch (kind) {
    case MenuItemKind::Separator: return 9.0f;
    case MenuItemKind::Title: return 24.0f;
    default: return 26.0f;
    }
}

bool hasCheckItem(const std::vector<MenuItem>& items) {
    return std::any_of(items.begin(), items.end(), [](const MenuItem& i) { return i.kind == MenuItemKind::Check; });
}

void layOutPanel(MenuPanel& panel, Point rootSize, bool topLevel,
                 const std::function<float(const MenuItem&)>& labelWidth) {
    const std::vector<MenuItem>& items = *panel.items;
    // Room for the check indicator left of the labels.
    const float allowance = hasCheckItem(items) ? 32.0f : 16.0f;
    float width = kMinimumWidth;
    float height = 2.0f * kPadding;
    for (const MenuItem& item : items) {
        // A 100-unit label needs 100 + 16 + 32 = 148, so the minimum of 150 wins; with a check
        // item in the panel it needs 164.
        width = std::max(width, labelWidth(item) + allowance + kLabelExtra);
        height += menuItemHeight(item.kind);
    }

    float x = panel.anchorX;
    // In a root 400 wide, a top level 150 wide and anchored at 300 would pass 396, so it moves to
    // 246.
    if (x + width > rootSize.x - kMargin) x = (topLevel ? rootSize.x - kMargin : panel.parentLeft) - width;
    // The near margin is applied last, here and for y, so a panel too big for the root still shows
    // its top-left corner.
    x = std::max(kMargin, x);
    float y = std::min(panel.anchorY, rootSize.y - kMargin - height);
    y = std::max(kMargin, y);

    panel.x = x;
    panel.y = y;
    panel.w = width;
    panel.h = height;
    panel.itemRects.clear();
    float top = y + kPadding;
    for (const MenuItem& item : items) {
        const float ih = menuItemHeight(item.kind);
        panel.itemRects.push_back({x + kPadding, top, width - 2.0f * kPadding, ih});
        top += ih;
    }
}

} // namespace kit::ui
