#pragma once
#include "kit/ui/Geometry.h"
#include "nanovg.h"

namespace kit::ui {

// Something the root shows over every widget and hands all pointer input to while open
// (the parameter context menu).
class Popup {
public:
    virtual ~Popup() = default;
    // Returns true when the popup is finished and should be closed.
    virtual bool press(Point pos) = 0;
    virtual void move(Point pos) = 0;
    virtual void draw(NVGcontext* vg) = 0;
};

} // namespace kit::ui
