#pragma once
#include <cstdint>

#include "kit/widgets/controls/Control.h"

namespace kit::ui {

// A rotary control: the parameter's position on a 270-degree arc, its value in a box under
// the arc, its name as a caption. Vertical drags, the wheel, a double-click (back to the
// default) and a value typed into the box change it, each as one gesture of the parameters.
class Knob final : public Control {
public:
    // A knob's rectangle is always this tall: knob 48, gap 4, value box 20, gap 4, caption 11,
    // gap 4.
    static constexpr float kHeight = 91.0f;

    Knob(ParameterPort& parameters, std::uint32_t id, Rect rect);

    Point centre() const;
    // The value box, as wide as the last draw measured it.
    Rect valueBox() const;
    float valueBoxWidth() const { return boxWidth_; }

    void draw(NVGcontext* vg) override;
    void press(Point pos, bool fine) override;
    void drag(Point pos, bool fine) override;
    void release() override;
    void doubleClick() override;
    void wheel(float delta, bool fine) override;
    bool editAreaContains(Point pos) const override;
    std::string editText() const override;
    void commitEdit(const char* text, std::size_t length) override;

private:
    float measureBox(NVGcontext* vg, const std::string& shown) const;
    void drawArc(NVGcontext* vg);
    void drawEditField(NVGcontext* vg, Rect box);

    Point lastDrag_;
    float boxWidth_;
    // A press opens the gesture its release closes; the release after a double-click has
    // none to close.
    bool gestureOpen_ = false;
};

} // namespace kit::ui
