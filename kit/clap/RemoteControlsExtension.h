#pragma once
#include "kit/clapapi/ClapApi.h"

namespace kit::clap {

// The product's pages of remote controls (its definition's), for a host's controller. The
// plug-in answers it only when the product declares pages. Main thread, as CLAP says.
const clap_plugin_remote_controls* remoteControlsExtension();

} // namespace kit::clap
