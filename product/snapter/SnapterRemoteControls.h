#pragma once
#include <array>

#include "kit/plugin/RemoteControlsPage.h"

namespace ozr {

// What a host's controller shows of Snapter: one page of all seven controls.
extern const std::array<kit::RemoteControlsPage, 1> kSnapterRemoteControls;

} // namespace ozr
