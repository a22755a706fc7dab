// The audio processor: the plug-in's activation and processing, the process call as CLAP's,
// and the latency and tail it reports.
#include "kit/vst3/Component.h"

#include <algorithm>
#include <cmath>

#include "kit/vst3/AudioScope.h"
#include "kit/vst3/Transport.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

// How many parameter points one process call can carry to the plug-in.
constexpr std::size_t kEventCapacity = 4096;

// Whether a channel the plug-in wrote is all zero: a channel it marked constant by its first
// sample, any other sample by sample.
bool silentChannel(const clap_audio_buffer& b, uint32_t c, int32 frames) {
    const float* samples = b.data32[c];
    if (c < 64 && (b.constant_mask >> c & 1)) return samples[0] == 0.0f;
    return std::all_of(samples, samples + frames, [](float v) { return v == 0.0f; });
}

} // namespace

bool Component::activatePlugin() {
    if (sampleRate_ <= 0.0) sampleRate_ = 44100.0;
    if (maxBlock_ <= 0) maxBlock_ = 4096;
    try {
        inEvents_.reserve(kEventCapacity, table_.size() + 1);
    } catch (...) {
        return false;
    }
    restartRequested_ = false;
    if (!plugin_->activate(plugin_, sampleRate_, 1, static_cast<uint32_t>(maxBlock_))) return false;
    if (!prepareBypass()) {
        plugin_->deactivate(plugin_);
        return false;
    }
    active_ = true;
    return true;
}

bool Component::prepareBypass() {
    std::vector<uint32_t> channels;
    try {
        for (const Bus& bus : inputs_) channels.push_back(bus.channels);
        bypass_.prepare(channels, getLatencySamples(), sampleRate_, maxBlock_);
    } catch (...) {
        return false;
    }
    return true;
}

void Component::deactivatePlugin() {
    stopProcessing();
    processingWanted_ = false;
    plugin_->deactivate(plugin_);
    active_ = false;
}

void Component::stopProcessing() {
    if (!started_) return;
    AudioScope scope; // the host has stopped its audio calls: this thread stands in for it
    plugin_->stop_processing(plugin_);
    started_ = false;
}

tresult PLUGIN_API Component::canProcessSampleSize(int32 size) { return size == kSample32 ? kResultTrue : kResultFalse; }

uint32 PLUGIN_API Component::getLatencySamples() {
    const uint32 latency = plugin_ && latency_ && latency_->get ? latency_->get(plugin_) : 0;
    bypass_.setLatency(latency); // what the host compensates, the dry path keeps
    return latency;
}

uint32 PLUGIN_API Component::getTailSamples() {
    if (!plugin_ || !tail_ || !tail_->get) return kNoTail;
    const uint32_t tail = tail_->get(plugin_);
    return tail >= static_cast<uint32_t>(INT32_MAX) ? kInfiniteTail : tail;
}

tresult PLUGIN_API Component::setupProcessing(ProcessSetup& setup) {
    if (active_) return kResultFalse;
    if (setup.symbolicSampleSize != kSample32) return kResultFalse;
    if (!(setup.sampleRate > 0.0) || !std::isfinite(setup.sampleRate) || setup.maxSamplesPerBlock <= 0)
        return kInvalidArgument;
    sampleRate_ = setup.sampleRate;
    maxBlock_ = setup.maxSamplesPerBlock;
    if (plugin_ && render_ && render_->set)
        render_->set(plugin_, setup.processMode == kOffline ? CLAP_RENDER_OFFLINE : CLAP_RENDER_REALTIME);
    return kResultOk;
}

tresult PLUGIN_API Component::setProcessing(TBool state) {
    if (!plugin_) return kNotInitialized;
    if (!state) {
        processingWanted_ = false;
        stopProcessing();
        return kResultOk;
    }
    if (!active_) return kResultFalse;
    // The plug-in starts on the audio thread, in the first process call.
    processingWanted_ = true;
    return kResultOk;
}

tresult PLUGIN_API Component::process(ProcessData& data) {
    AudioScope scope;
    if (!plugin_ || !active_) return kNotInitialized;
    if (data.numSamples < 0 || data.numSamples > maxBlock_) return kInvalidArgument;
    if (data.numSamples > 0 && data.symbolicSampleSize != kSample32) return kInvalidArgument;
    if (!started_) started_ = !plugin_->start_processing || plugin_->start_processing(plugin_);
    flushRequested_ = false;

    inEvents_.build(data.inputParameterChanges, table_, data.numSamples, edits_.gestures());
    bypass_.capture(data);
    if (data.numSamples == 0 || !started_) {
        // A call without audio only carries parameter changes; a plug-in that refused to
        // start gives silence.
        if (params_ && params_->flush) params_->flush(plugin_, inEvents_.list(), edits_.list());
        for (int32 i = 0; data.outputs && i < data.numOutputs; ++i)
            for (int32 c = 0; data.outputs[i].channelBuffers32 && c < data.outputs[i].numChannels; ++c)
                if (float* out = data.outputs[i].channelBuffers32[c])
                    std::fill(out, out + data.numSamples, 0.0f);
        bypass_.apply(data);
        return kResultOk;
    }

    // The host's silence flags describe its inputs; the outputs' mask starts empty, and only
    // the plug-in sets bits in it.
    auto wire = [](std::vector<clap_audio_buffer>& buffers, AudioBusBuffers* host, int32 hostCount, bool input) {
        for (std::size_t i = 0; i < buffers.size(); ++i) {
            clap_audio_buffer& b = buffers[i];
            b = clap_audio_buffer{};
            if (!host || static_cast<int32>(i) >= hostCount) continue;
            AudioBusBuffers& h = host[i];
            if (!h.channelBuffers32 || h.numChannels <= 0) continue;
            bool complete = true;
            for (int32 c = 0; c < h.numChannels; ++c) complete = complete && h.channelBuffers32[c];
            if (!complete) continue;
            b.data32 = h.channelBuffers32;
            b.channel_count = static_cast<uint32_t>(h.numChannels);
            b.constant_mask = input ? h.silenceFlags : 0;
        }
    };
    wire(inBuffers_, data.inputs, data.numInputs, true);
    wire(outBuffers_, data.outputs, data.numOutputs, false);

    clap_event_transport transport{};
    if (data.processContext) transport = transportFrom(*data.processContext, sampleRate_);
    clap_process p{};
    p.steady_time = steadyTime_;
    p.frames_count = static_cast<uint32_t>(data.numSamples);
    p.transport = data.processContext ? &transport : nullptr;
    p.audio_inputs = inBuffers_.data();
    p.audio_outputs = outBuffers_.data();
    p.audio_inputs_count = static_cast<uint32_t>(inBuffers_.size());
    p.audio_outputs_count = static_cast<uint32_t>(outBuffers_.size());
    p.in_events = inEvents_.list();
    p.out_events = edits_.list();
    plugin_->process(plugin_, &p);
    steadyTime_ += data.numSamples;

    // A channel is reported silent exactly when every sample written is zero.
    for (int32 i = 0; data.outputs && i < data.numOutputs && static_cast<std::size_t>(i) < outBuffers_.size(); ++i) {
        const clap_audio_buffer& b = outBuffers_[static_cast<std::size_t>(i)];
        uint64 flags = 0;
        for (uint32_t c = 0; b.data32 && c < b.channel_count && c < 64; ++c)
            if (silentChannel(b, c, data.numSamples)) flags |= uint64{1} << c;
        data.outputs[i].silenceFlags = flags;
    }
    bypass_.apply(data);
    return kResultOk;
}

uint32 PLUGIN_API Component::getProcessContextRequirements() {
    using R = IProcessContextRequirements;
    return R::kNeedProjectTimeMusic | R::kNeedBarPositionMusic | R::kNeedCycleMusic | R::kNeedTempo |
           R::kNeedTimeSignature | R::kNeedTransportState;
}

bool Component::isAudioThread() const { return tAudioDepth > 0; }

} // namespace kit::vst3
