#pragma once
#include <functional>
#include <vector>

#include "kit/ui/Geometry.h"
#include "kit/menu/MenuItem.h"

namespace kit::ui {

// One open level of a popup menu: the top level, or a submenu opened from the level before.
// It is placed once, when first drawn; until then w is 0 and it holds no point.
struct MenuPanel {
    const std::vector<MenuItem>* items = nullptr;
    float anchorX = 0.0f; // where it wants to appear
    float anchorY = 0.0f;
    float parentLeft = 0.0f; // the left edge to end at when there is no room on the right
    float x = 0.0f;
    float y = 0.0f;
    float w = 0.0f;
    float h = 0.0f;
    std::vector<Rect> itemRects;
    int hovered = -1; // index of the hovered item, -1 for none

    Rect rect() const { return {x, y, w, h}; }
    // The index of the item whose rectangle holds pos, or -1.
    int itemAt(Point pos) const;
};

// The height a menu row of this kind takes.
float menuItemHeight(MenuItemKind kind);
bool hasCheckItem(const std::vector<MenuItem>& items);

// Sizes and places the panel inside the root, 4 units from its edges where it fits: it opens
// at its anchor, ends at the root's right edge (the top level) or at its parent's left edge
// (a submenu) when there is no room on the right, and moves up when there is no room below.
// labelWidth gives the width of an item's label in the font it is drawn with.
void layOutPanel(MenuPanel& panel, Point rootSize, bool topLevel,
                 const std::function<float(const MenuItem&)>& labelWidth);

} // namespace kit::ui
