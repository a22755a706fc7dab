#pragma once
// A widget that draws what the test tells it to: the reference a frame is compared with, such
// as a text drawn with the toolkit's own helpers where nothing else is drawn.
#include <functional>

#include "kit/ui/Widget.h"

namespace kit::test {

class Sketch final : public ui::Widget {
public:
    explicit Sketch(ui::Rect r) : Widget(r) {}
    void draw(NVGcontext* vg) override {
        if (paint) paint(vg);
    }
    bool acceptsPointer() const override { return false; }
    std::function<void(NVGcontext*)> paint;
};

} // namespace kit::test
