#pragma once
#include "product/snapter/Snapter.h"

namespace kit::ui {
class WidgetRoot;
}

namespace ozr {

// Places Snapter's widgets on the editor root at its current size.
void buildSnapterEditor(Snapter& snapter, kit::ui::WidgetRoot& root);

} // namespace ozr
