#include "kit/widgets/controls/ParameterMenu.h"

#include <memory>

#include "kit/plugin/ContextMenuItems.h"
#include "kit/ui/PopupMenu.h"

namespace kit::ui {

bool openParameterMenu(WidgetRoot& root, ParameterPort& parameters, std::uint32_t id, Point pos) {
    std::vector<MenuItem> items = contextMenuItems(parameters, id);
    if (items.empty()) return false;
    root.openPopup(std::make_unique<PopupMenu>(std::move(items), pos, root.size()));
    return true;
}

} // namespace kit::ui
