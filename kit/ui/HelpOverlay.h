#pragma once
#include "kit/ui/Geometry.h"
#include "nanovg.h"

namespace kit::ui {

class WidgetRoot;

inline constexpr float kHelpCardWidth = 270.0f;
inline constexpr float kHelpCardMargin = 12.0f;
inline constexpr const char* kHelpHint = "Point at a control to see what it does.";

// Top-left corner of the help card of the given height: centred near the top without a
// target; under the target, or above it when it would not fit; kept inside the editor.
Point helpCardPosition(Point editorSize, const Rect* target, float cardHeight);
// The help mode overlay: dims everything under the header, outlines every widget that has
// help and draws the card.
void drawHelpOverlay(NVGcontext* vg, const WidgetRoot& root);

} // namespace kit::ui
