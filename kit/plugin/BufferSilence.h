#pragma once
#include <cstdint>

#include "kit/clapapi/ClapApi.h"

namespace kit {

// Whether a process call's audio is silence. Audio thread; allocates nothing.

// Every sample of every input channel is +0: a channel the host marks constant by its first
// sample, the others sample by sample. -0 and denormals count as sound, since processing
// would pass a sign or a value on. A call without input ports is silent.
bool inputsSilent(const clap_process& data);

// Sets each output channel's constant_mask bit exactly when every sample written is the same
// value, and clears the others; returns whether every output channel is all zero.
bool markConstantOutputs(const clap_process& data);

// Marks every channel of an output port constant, for a port known to hold only zeros.
void markSilent(clap_audio_buffer& out);

} // namespace kit
