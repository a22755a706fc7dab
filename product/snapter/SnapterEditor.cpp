#include "product/snapter/SnapterEditor.h"

#include "kit/ui/WidgetRoot.h"

namespace ozr {

void buildSnapterEditor(Snapter&, kit::ui::WidgetRoot&) {}

} // namespace ozr
