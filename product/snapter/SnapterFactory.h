#pragma once
#include "kit/clapapi/ClapApi.h"
#include "product/snapter/SnapterDescriptor.h"

namespace ozr {

// The plug-in factory: one Snapter per create call, with its look and its editor.
const clap_plugin_factory* snapterFactory();

} // namespace ozr
