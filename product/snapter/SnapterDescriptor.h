#pragma once
#include "kit/clap/ClapApi.h"

namespace ozr {

extern const clap_plugin_descriptor kSnapterDescriptor;

} // namespace ozr
