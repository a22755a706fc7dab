#pragma once
#include <cstdint>

#include "kit/plugin/ParameterPort.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/WidgetRoot.h"

namespace kit::ui {

// The editor's right click on a control: opens the context menu of parameter `id` at pos
// (logical units) as the root's popup, replacing any open one. The menu holds "Reset to "
// the parameter's default, then the host's own entries for the parameter, when the host
// offers its context-menu extension and adds any.
//
// Call it on the right-button release, after closing any open popup and root.pointerMove(pos),
// with the id from root.parameterAt(pos) when that names a parameter; when it returns true the
// editor takes the keyboard focus, so that Escape can close the menu. Returns false, and opens
// nothing, for an id that is not in the parameter table. The menu's actions refer to the
// parameters, which outlives the root. Main thread only.
bool openParameterMenu(WidgetRoot& root, ParameterPort& parameters, std::uint32_t id, Point pos);

} // namespace kit::ui
