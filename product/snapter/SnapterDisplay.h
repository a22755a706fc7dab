#pragma once
#include "kit/ui/Geometry.h"
#include "product/snapter/Snapter.h"

namespace kit::ui {
class WidgetRoot;
}

namespace ozr {

// Snapter's live display over the Sound field's content rectangle: the display with the
// waveform and, over it, the gain (24 dB up and down), then its controls on top.
void addSnapterDisplay(Snapter& snapter, kit::ui::WidgetRoot& root, kit::ui::Rect contentRect);

} // namespace ozr
