#pragma once
#include <string>
#include <string_view>

#include "kit/ui/Widget.h"

namespace kit::ui {

// A numbered, titled panel that other widgets are placed in. It only draws: it is never
// hovered or captured and has no help.
class Field final : public Widget {
public:
    Field(Rect rect, std::string_view title, int number);

    // Where a layout puts the panel's contents: 8 units in at the sides and bottom, 26 at
    // the top for the title row.
    static Rect innerArea(Rect rect);
    Rect innerArea() const { return innerArea(rect()); }

    const std::string& title() const { return title_; }
    // The number as drawn, two digits at least: 1 shows as 01.
    const std::string& numberText() const { return number_; }

    void draw(NVGcontext* vg) override;
    bool acceptsPointer() const override;

private:
    std::string title_;
    std::string number_;
};

} // namespace kit::ui
