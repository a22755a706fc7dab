#pragma once
#include <string>

#include "kit/widgets/chrome/PresetUiState.h"
#include "kit/ui/Widget.h"

namespace kit {
class HistoryPort;
class PresetPort;
}

namespace kit::ui {

class WidgetRoot;

// Where the bar's parts lie, all 32 high on the bar's top edge: the arrows around the name
// field on the left, the buttons packed against the right edge with gaps of 8.
struct PresetBarLayout {
    Rect previous, name, next;
    Rect save, undo, redo, ab, copy;
    bool hasDice = false; // Dice and Mutate are shown, and take room, only then
    Rect dice, mutate;
};

PresetBarLayout presetBarLayout(Rect bar, bool hasDice);

// The strip that shows the current preset and offers the preset and history actions: step
// through the presets (wrapping round), open the browser from the name, save under a typed
// name, undo, redo, A/B and copy, and Dice and Mutate for products that have them. Every
// action is a call into the plug-in; the browser's open flag is the shared state's.
// A save that fails says so in the name field until the next press on the bar or the next
// change of preset. Main thread only.
class PresetBar final : public Widget {
public:
    PresetBar(Rect rect, PresetPort& presets, HistoryPort& history, WidgetRoot& root, PresetUiState& presetUi);

    void draw(NVGcontext* vg) override;
    HelpText help() const override;
    void press(Point pos, bool fine) override;
    void hover(Point pos) override;
    bool editAreaContains(Point pos) const override;
    std::string editText() const override;
    void commitEdit(const char* text, std::size_t length) override;

    const PresetBarLayout& layout() const { return layout_; }
    // What the name field says instead of the name after a failed save; empty otherwise.
    const std::string& notice() const;

private:
    void step(int direction);
    bool pointerIn(const Rect& r) const { return hovered() && r.contains(pointer_); }
    void drawNameField(NVGcontext* vg);

    PresetPort& presets_;
    HistoryPort& history_;
    WidgetRoot& root_;
    PresetUiState& presetUi_;
    PresetBarLayout layout_;
    Point pointer_;
    std::string notice_;
    std::string noticeName_; // the preset name the notice was given under
};

} // namespace kit::ui
