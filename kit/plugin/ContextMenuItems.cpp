/*
 * Puts the reset item first, then lets the host fill a builder whose items are moved in behind it.
 * Each action captures the parameter's id, so it needs no lookup when chosen.
 */
#include "kit/plugin/ContextMenuItems.h"

#include <iterator>
#include <string>

#include "kit/menu/HostMenuBuilder.h"

namespace kit {

std::vector<ui::MenuItem> contextMenuItems(ParameterPort& parameters, std::uint32_t id) {
    const ParamSpec* spec = parameters.params().findSpec(id);
    if (!spec) return {};
    // Copied by value so that the action does not hold on to the spec pointer.
    const double defaultValue = spec->defaultValue;

    std::vector<ui::MenuItem> items;
    items.push_back({.label = "Reset to " + parameters.formatParameter(*spec, defaultValue),
                     .action = [&parameters, id, defaultValue] {
                         parameters.beginGesture(id);
                         parameters.setParameter(id, defaultValue);
                         parameters.endGesture(id);
                     }});

    clap::HostMenuBuilder builder([&parameters, id](clap_id action) { parameters.performHostMenu(id, action); });
    // On refusal, anything the builder already gathered is dropped.
    if (!parameters.populateHostMenu(id, builder.builder())) return items;
    std::vector<ui::MenuItem> hostItems = builder.take();
    // Returning here avoids a separator with nothing below it.
    if (hostItems.empty()) return items;
    items.push_back({.kind = ui::MenuItemKind::Separator, .enabled = false});
    items.insert(items.end(), std::make_move_iterator(hostItems.begin()), std::make_move_iterator(hostItems.end()));
    return items;
}

} // namespace kit
