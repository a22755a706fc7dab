#pragma once
#include "kit/clapapi/ClapApi.h"
#include "kit/plugin/NoteQueue.h"
#include "kit/plugin/PluginMode.h"
#include "kit/plugin/ProcessBlock.h"

namespace kit {

// Where the process loop delivers one call's work: the host's parameter values as they come,
// and the sub-blocks between them.
class SubBlockSink {
public:
    virtual void parameterValue(const clap_event_param_value& event) = 0;
    virtual void subBlock(ProcessBlock& block) = 0;

protected:
    ~SubBlockSink() = default;
};

// Two channels in which a mono layout's sub-blocks run the product's stereo path.
struct StereoScratch {
    float* channels[2] = {nullptr, nullptr};
    std::uint32_t frames = 0; // each channel's room
    // The most frames the host said a call would have; a longer mono call passes through.
    std::uint32_t longestCall = 0;
};

struct ProcessLoopSetup {
    PluginMode mode = PluginMode::Effect;
    bool sidechain = false; // the product takes a second input port as its sidechain
    double sampleRate = 48000.0;
    std::uint32_t channels = 2; // of the main ports: 2, or 1 where `scratch` holds each sub-block
    StereoScratch scratch{};
};

// Whether the ports carry the audio a product needs: a first output and, unless the product
// takes notes instead of audio, a first input, each with the setup's channel count and every
// channel pointer set; a mono call needs the scratch and no more frames than the host announced.
bool isUsableLayout(const clap_process& data, const ProcessLoopSetup& setup);

// One process call as sub-blocks: collects the notes (unless the mode takes none), zeroes a
// note-input product's output, cuts the call at every event that splits a block, keeps the
// transport, and hands the sink each parameter value event and, for a usable layout, each
// sub-block. In mono the product gets the input on both channels, writes into the scratch
// (in sub-blocks no longer than the scratch) and its left channel is the output. Events after
// the last frame are applied at the end. Returns whether the layout was usable. Audio thread;
// allocates nothing.
bool runSubBlocks(const clap_process& data, const ProcessLoopSetup& setup, NoteQueue& notes, SubBlockSink& sink);

// Copies every input channel to the output channel of the same port and number (zeros where
// there is no input), for layouts a product never sees.
void passThrough(const clap_process& data);

} // namespace kit
