#pragma once
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The VST3 class id of a CLAP plug-in, derived from its CLAP id alone. Hosts store it in
// their projects, so the derivation never changes.
Steinberg::FUID classIdFor(const char* clapId);

} // namespace kit::vst3
