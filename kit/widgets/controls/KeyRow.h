#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "kit/params/ParamSpec.h"
#include "kit/ui/Widget.h"

namespace kit {
class ParameterPort;
}

namespace kit::ui {

// A horizontal row of key caps, each with an indicator dot and a caption, fitted to the
// row's width: side by side (dot left of the caption) when the captions fit, stacked (dot
// above the caption) when only that fits, equal widths otherwise. What a key shows and does
// is the subclass's.
class KeyRow : public Widget {
public:
    static constexpr float kGap = 8.0f;

    struct Key {
        const ParamSpec* spec;
        std::string caption;
    };

    KeyRow(ParameterPort& parameters, Rect rect, std::vector<Key> keys);

    virtual bool isOn(std::size_t key) const = 0;
    virtual void clickKey(std::size_t key) = 0;
    virtual bool isHighlighted(std::size_t key) const;

    void draw(NVGcontext* vg) override;
    void hover(Point pos) override;
    void press(Point pos, bool fine) override;
    // A quick second click is a click too: a toggle flips back, the zoom steps on.
    void doubleClick() override;
    HelpText help() const override;
    ParamBinding boundParameter() const override;
    bool showsParameter(std::uint32_t id) const override;

    // The key whose area, widened by half the gap on its right, holds x; else the last key.
    std::size_t keyIndexAt(Point pos) const;
    // The keys' rectangles: those of the last draw, or equal shares of the row before it.
    std::vector<Rect> keyRects() const;
    bool compact() const { return compact_; }
    const std::vector<Key>& keys() const { return keys_; }

protected:
    ParameterPort& parameters() const { return parameters_; }

private:
    std::vector<Rect> defaultRects() const;
    void layOut(NVGcontext* vg);

    ParameterPort& parameters_;
    std::vector<Key> keys_;
    Point hoverPoint_;
    Point lastPress_;
    std::vector<Rect> drawnRects_;
    bool compact_ = false;
};

} // namespace kit::ui
