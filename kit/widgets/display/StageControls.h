#pragma once
#include <string>

#include "kit/state/EditorSettings.h"
#include "kit/ui/Widget.h"

namespace kit::ui {

// Three small buttons in the display's top-right corner that set how it looks: Glow (Off,
// Soft, Bright), Trails (Off, Short, Long) and Freeze. None of them changes the sound, so a
// press is no undo step: the settings are the editor's, not part of the plug-in's setting.
// Main thread only.
class StageControls final : public Widget {
public:
    enum Button : int { kGlow = 0, kTrails = 1, kFreeze = 2 };

    // stage: the display's rectangle; the controls sit 6 units inside its top-right corner.
    // settings: the plug-in's; not owned.
    StageControls(Rect stage, StageSettings* settings);

    void draw(NVGcontext* vg) override;
    void press(Point pos, bool fine) override;
    void hover(Point pos) override { hoverPoint_ = pos; }
    bool acceptsPointer() const override { return true; }
    HelpText help() const override;
    // With its backdrop, which reaches past the buttons to the display's edges.
    Rect drawnArea() const override;

    // The button at pos (-1: none; the gaps between buttons are none).
    int buttonAt(Point pos) const;
    Rect buttonRect(int button) const;
    // The tooltip for the button under the hovered pointer, or empty.
    std::string tooltip() const;

    // A panel in the display's colour behind the buttons, so the traces do not run through them.
    bool backdrop = false;

private:
    StageSettings* settings_;
    Point hoverPoint_;
};

// The index of the level nearest to v among three ascending levels; ties keep the lower one.
int nearestStep(float v, const float (&levels)[3]);

} // namespace kit::ui
