#pragma once
#include <string>

#include "kit/ui/Widget.h"

namespace kit {
class EditorSettingsPort;
class LookPort;
}

namespace kit::ui {

class WidgetRoot;

// The bar across the top of the editor: the brand's mark, the maker's and the product's
// names, the brand's credit line, the help button that switches the root's help mode and
// the zoom button that steps the editor's zoom. It has no help of its own, so its buttons
// keep working in help mode.
class Header final : public Widget {
public:
    Header(EditorSettingsPort& settings, const LookPort& look, WidgetRoot& root, Rect rect);

    // The zoom after z: the first step above it by more than 0.01, else the first step.
    static double nextZoom(double z);

    Rect markRect() const;
    Rect helpButton() const;
    Rect zoomButton() const;
    // The brand's maker title and the credit line under it (none when empty).
    std::string makerTitle() const;
    std::string creditLine() const;
    // The descriptor's name without the brand's name prefix.
    std::string productName() const;

    void draw(NVGcontext* vg) override;
    void press(Point pos, bool fine) override;
    // A quick second click is a click too: a toggle flips back, the zoom steps on.
    void doubleClick() override;
    void hover(Point pos) override;

private:
    bool hoveredIn(Rect button) const;

    EditorSettingsPort& settings_;
    const LookPort& look_;
    WidgetRoot& root_;
    Point hoverPoint_;
    Point lastPress_;
};

} // namespace kit::ui
