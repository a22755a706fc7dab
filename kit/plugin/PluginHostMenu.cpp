// kit::Plugin's side of the host's context menu: the host's items for a parameter and its
// actions, reached through the host's context-menu extension.
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"

namespace kit {
namespace {

clap_context_menu_target parameterTarget(std::uint32_t id) { return {CLAP_CONTEXT_MENU_TARGET_KIND_PARAM, id}; }

} // namespace

bool Plugin::populateHostMenu(std::uint32_t id, const clap_context_menu_builder& builder) const {
    if (!params_.findSpec(id)) return false;
    return host::populateContextMenu(host_, parameterTarget(id), builder);
}

bool Plugin::performHostMenu(std::uint32_t id, clap_id action) const {
    if (!params_.findSpec(id)) return false;
    return host::performContextMenu(host_, parameterTarget(id), action);
}

} // namespace kit
