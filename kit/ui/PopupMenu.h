#pragma once
#include <vector>

#include "kit/menu/MenuItem.h"
#include "kit/ui/MenuPanel.h"
#include "kit/ui/Popup.h"

namespace kit::ui {

// A context menu drawn by the editor over everything else, with cascading submenus that open
// and close as the pointer moves over their parent items. A press on an enabled entry or
// check item runs its action and closes the menu; a press outside every panel closes it and
// reaches nothing below; presses on titles, separators, submenu items, disabled items and a
// panel's padding keep it open.
//
// Panels are laid out when first drawn (the text widths need the drawing context), so the
// menu takes input once it has been drawn. A level with more rows than the root's height
// holds keeps the rows that fit and moves the rest into a last "More" submenu, so every
// item stays on screen and reachable.
//
// Main thread only; held by the root as its popup.
class PopupMenu final : public Popup {
public:
    static constexpr const char* kMoreLabel = "More";

    // pos and rootSize in logical units.
    PopupMenu(std::vector<MenuItem> items, Point pos, Point rootSize);
    PopupMenu(const PopupMenu&) = delete;
    PopupMenu& operator=(const PopupMenu&) = delete;

    bool press(Point pos) override;
    void move(Point pos) override;
    void draw(NVGcontext* vg) override;

    const std::vector<MenuItem>& items() const { return items_; }
    // The open levels: the top level first, then one per opened submenu.
    const std::vector<MenuPanel>& panels() const { return panels_; }

private:
    struct Hit {
        int panel = -1;
        int item = -1;
    };
    Hit hitAt(Point pos) const;
    void drawPanel(NVGcontext* vg, const MenuPanel& panel) const;

    std::vector<MenuItem> items_;
    std::vector<MenuPanel> panels_; // point into items_, which never changes after construction
    Point rootSize_;
};

} // namespace kit::ui
