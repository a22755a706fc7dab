#pragma once
#include "kit/clapapi/ClapApi.h"

namespace kit::clap {

// Loading a preset the host's browser found through the preset discovery factory: a factory
// preset by its name (location kind PLUGIN, load key the name) or a preset file (kind FILE,
// location its path). Either is applied exactly as the plug-in's own browser applies a preset,
// as one undo step that names the preset; on success the host hears loaded(). A preset that
// cannot be had, or a text that is no preset, changes nothing, answers false and is reported
// to the host's on_error. Main thread, as CLAP says.
const clap_plugin_preset_load* presetLoadExtension();

} // namespace kit::clap
