/*
 * Declares the one CLAP descriptor that the factory and product definition share.
 */
#pragma once
#include "kit/clapapi/ClapApi.h"

namespace ozr {

extern const clap_plugin_descriptor kSnapterDescriptor;

} // namespace ozr
