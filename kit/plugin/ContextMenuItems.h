#pragma once
#include <cstdint>
#include <vector>

#include "kit/plugin/ParameterPort.h"
#include "kit/menu/MenuItem.h"

namespace kit {

// The items of a parameter's context menu: "Reset to " and the default value as the value
// display shows it, then, when the host adds any through its context-menu extension, a
// separator and the host's items. Choosing the reset is one gesture, so one undo step; the
// host's entries run the host's own actions. Empty for an id that is not in the table.
//
// The actions refer to the parameters, which must outlive the items. Main thread only.
std::vector<ui::MenuItem> contextMenuItems(ParameterPort& parameters, std::uint32_t id);

} // namespace kit
