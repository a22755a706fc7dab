#include "kit/plugin/ProcessLoop.h"

#include <cstring>

#include "kit/clapapi/EventKinds.h"
#include "kit/plugin/Transport.h"

namespace kit {
namespace {

bool complete(const clap_audio_buffer& b, std::uint32_t channels) {
    if (b.channel_count != channels || !b.data32) return false;
    for (std::uint32_t c = 0; c < channels; ++c)
        if (!b.data32[c]) return false;
    return true;
}

bool mono(const ProcessLoopSetup& setup) { return setup.channels == 1; }

struct Sidechain {
    const float* channels[2] = {nullptr, nullptr};
};

// The second input port, when the product takes one and has audio input; a mono sidechain
// gives its one channel twice.
Sidechain findSidechain(const clap_process& data, const ProcessLoopSetup& setup) {
    Sidechain s;
    if (setup.mode == PluginMode::NoteInput || !setup.sidechain || data.audio_inputs_count < 2 || !data.audio_inputs)
        return s;
    const clap_audio_buffer& sc = data.audio_inputs[1];
    if (sc.channel_count >= 1 && sc.data32 && sc.data32[0]) {
        s.channels[0] = sc.data32[0];
        s.channels[1] = (sc.channel_count >= 2 && sc.data32[1]) ? sc.data32[1] : sc.data32[0];
    }
    return s;
}

void deliverParameterValue(const clap_event_header& h, SubBlockSink& sink) {
    if (const auto* ev = clap::coreEventAs<clap_event_param_value>(h, CLAP_EVENT_PARAM_VALUE)) sink.parameterValue(*ev);
}

// Consumes events from next on until one that splits the block lies after frame f; returns
// where the sub-block starting at f ends.
std::uint32_t consumeEvents(const clap_input_events* in, std::uint32_t count, std::uint32_t& next, std::uint32_t f,
                            std::uint32_t frames, Transport& transport, SubBlockSink& sink) {
    for (; next < count; ++next) {
        const clap_event_header* h = in->get(in, next);
        if (!h) continue;
        if (h->time > f && clap::splitsBlock(*h)) return h->time < frames ? h->time : frames;
        if (const auto* tr = clap::coreEventAs<clap_event_transport>(*h, CLAP_EVENT_TRANSPORT))
            transport = readTransport(*tr, h->time);
        else
            deliverParameterValue(*h, sink);
    }
    return frames;
}

ProcessBlock subBlockOf(const clap_process& data, const ProcessLoopSetup& setup, const Sidechain& side,
                        const Transport& transport, std::uint32_t f, std::uint32_t end) {
    const bool noteInput = setup.mode == PluginMode::NoteInput;
    ProcessBlock block;
    const float* const* inCh = noteInput ? data.audio_outputs[0].data32 : data.audio_inputs[0].data32;
    float* const* outCh = data.audio_outputs[0].data32;
    for (int c = 0; c < 2; ++c) {
        if (mono(setup)) {
            // Each mono sub-block runs at the scratch's start: its output is copied out at once.
            block.inputs[c] = noteInput ? setup.scratch.channels[c] : inCh[0] + f;
            block.outputs[c] = setup.scratch.channels[c];
        } else {
            block.inputs[c] = inCh[c] + f;
            block.outputs[c] = outCh[c] + f;
        }
        block.sidechain[c] = side.channels[c] ? side.channels[c] + f : nullptr;
    }
    block.frames = end - f;
    block.playing = transport.playing;
    block.tempo = transport.tempo;
    block.beatPosition = beatAt(transport, f, setup.sampleRate);
    block.barStart = transport.barStart;
    block.timeSignature[0] = transport.numerator;
    block.timeSignature[1] = transport.denominator;
    return block;
}

} // namespace

bool isUsableLayout(const clap_process& data, const ProcessLoopSetup& setup) {
    const std::uint32_t n = setup.channels;
    const bool outputs = data.audio_outputs_count >= 1 && data.audio_outputs && complete(data.audio_outputs[0], n);
    const bool inputs = data.audio_inputs_count >= 1 && data.audio_inputs && complete(data.audio_inputs[0], n);
    const StereoScratch& s = setup.scratch;
    const bool fits =
        !mono(setup) || (s.channels[0] && s.channels[1] && s.frames > 0 && data.frames_count <= s.longestCall);
    return outputs && fits && (setup.mode == PluginMode::NoteInput || inputs);
}

bool runSubBlocks(const clap_process& data, const ProcessLoopSetup& setup, NoteQueue& notes, SubBlockSink& sink) {
    const clap_input_events* in = data.in_events;
    const std::uint32_t eventCount = (in && in->size && in->get) ? in->size(in) : 0;
    const std::uint32_t frames = data.frames_count;
    const bool usable = isUsableLayout(data, setup);

    notes.clear();
    if (setup.mode != PluginMode::Effect) notes.collect(in, frames);

    if (setup.mode == PluginMode::NoteInput && usable && !mono(setup))
        for (int c = 0; c < 2; ++c) std::memset(data.audio_outputs[0].data32[c], 0, sizeof(float) * frames);

    const Sidechain side = findSidechain(data, setup);
    Transport transport;
    if (data.transport) transport = readTransport(*data.transport, 0);

    std::uint32_t next = 0;
    std::uint32_t f = 0;
    do {
        std::uint32_t end = consumeEvents(in, eventCount, next, f, frames, transport, sink);
        // A mono call longer than the scratch runs in pieces of its length.
        if (usable && mono(setup) && end - f > setup.scratch.frames) end = f + setup.scratch.frames;
        if (usable) {
            if (mono(setup) && setup.mode == PluginMode::NoteInput)
                for (int c = 0; c < 2; ++c) std::memset(setup.scratch.channels[c], 0, sizeof(float) * (end - f));
            ProcessBlock block = subBlockOf(data, setup, side, transport, f, end);
            const std::span<NoteEvent> blockNotes = notes.takeUntil(f, end);
            block.notes = blockNotes.data();
            block.noteCount = blockNotes.size();
            sink.subBlock(block);
            if (mono(setup))
                std::memcpy(data.audio_outputs[0].data32[0] + f, block.outputs[0], sizeof(float) * block.frames);
        }
        f = end;
    } while (f < frames);

    for (; next < eventCount; ++next)
        if (const clap_event_header* h = in->get(in, next)) deliverParameterValue(*h, sink);
    return usable;
}

void passThrough(const clap_process& data) {
    if (!data.audio_outputs) return;
    const std::uint32_t frames = data.frames_count;
    for (std::uint32_t port = 0; port < data.audio_outputs_count; ++port) {
        const clap_audio_buffer& out = data.audio_outputs[port];
        if (!out.data32) continue;
        const clap_audio_buffer* src =
            (data.audio_inputs && port < data.audio_inputs_count) ? &data.audio_inputs[port] : nullptr;
        for (std::uint32_t c = 0; c < out.channel_count; ++c) {
            float* dest = out.data32[c];
            if (!dest) continue;
            const float* from = (src && src->data32 && c < src->channel_count) ? src->data32[c] : nullptr;
            if (from == dest) continue;
            if (from)
                std::memmove(dest, from, sizeof(float) * frames);
            else
                std::memset(dest, 0, sizeof(float) * frames);
        }
    }
}

} // namespace kit
