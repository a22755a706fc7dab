#pragma once
#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The CLAP transport record for the host's process context: tempo, musical and seconds
// positions, bar start, loop and time signature as far as the context marks them valid.
clap_event_transport transportFrom(const Steinberg::Vst::ProcessContext& context, double sampleRate);

} // namespace kit::vst3
