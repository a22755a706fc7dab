#include "kit/plugin/ContextMenuItems.h"

#include <iterator>
#include <string>

#include "kit/menu/HostMenuBuilder.h"

namespace kit {

std::vector<ui::MenuItem> contextMenuItems(EditorContext& context, std::uint32_t id) {
    const ParamSpec* spec = context.params().findSpec(id);
    if (!spec) return {};
    const double defaultValue = spec->defaultValue;

    std::vector<ui::MenuItem> items;
    items.push_back({.label = "Reset to " + context.formatParameter(*spec, defaultValue),
                     .action = [&context, id, defaultValue] {
                         context.beginGesture(id);
                         context.setParameter(id, defaultValue);
                         context.endGesture(id);
                     }});

    clap::HostMenuBuilder builder([&context, id](clap_id action) { context.performHostMenu(id, action); });
    if (!context.populateHostMenu(id, builder.builder())) return items;
    std::vector<ui::MenuItem> hostItems = builder.take();
    if (hostItems.empty()) return items;
    items.push_back({.kind = ui::MenuItemKind::Separator, .enabled = false});
    items.insert(items.end(), std::make_move_iterator(hostItems.begin()), std::make_move_iterator(hostItems.end()));
    return items;
}

} // namespace kit
