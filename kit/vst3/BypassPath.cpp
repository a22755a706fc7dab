#include "kit/vst3/BypassPath.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

BypassPath::BypassPath() {
    entry_.info.flags = CLAP_PARAM_IS_STEPPED | CLAP_PARAM_IS_AUTOMATABLE | CLAP_PARAM_IS_BYPASS;
    entry_.info.min_value = 0.0;
    entry_.info.max_value = 1.0;
    entry_.info.default_value = 0.0;
    std::strncpy(entry_.info.name, "Bypass", sizeof entry_.info.name - 1);
    entry_.stepCount = 1;
}

void BypassPath::load(const ParamTable& table) {
    offered_ = true;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const ParamEntry& p = table.at(i);
        if ((p.info.flags & CLAP_PARAM_IS_BYPASS) && p.stepCount == 1) offered_ = false;
    }
    ParamID id = kPreferredId;
    while (table.find(id) >= 0) --id;
    entry_.info.id = id;
}

void BypassPath::prepare(const std::vector<uint32_t>& inputChannels, uint32_t latency, double sampleRate,
                         int32 maxBlock) {
    busChannels_ = inputChannels;
    busRing_.assign(inputChannels.size(), 0);
    std::size_t channels = 0;
    for (std::size_t b = 0; b < inputChannels.size(); ++b) {
        busRing_[b] = channels;
        channels += inputChannels[b];
    }
    // Bounded whatever the host announces: a block size of INT32_MAX or a rate of 1e12 is
    // legal, and a ring that long would neither fit an int32 nor memory.
    const double spare = std::min(std::ceil(sampleRate * kSpareDelaySeconds), static_cast<double>(kLongestDelay));
    maxDelay_ = static_cast<int32>(std::min(latency, kLongestDelay)) + static_cast<int32>(std::max(spare, 0.0));
    capacity_ = maxDelay_ + std::clamp<int32>(maxBlock, 1, kLongestBlock);
    rings_.assign(channels * static_cast<std::size_t>(capacity_), 0.0f);
    fadeFrames_ =
        static_cast<int32>(std::clamp(std::round(sampleRate * kFadeSeconds), 1.0, static_cast<double>(kLongestDelay)));
    bypassed_ = value() >= 0.5;
    fade_ = bypassed_ ? fadeFrames_ : 0;
    writePos_ = 0;
    blockStart_ = 0;
    delay_ = 0;
    setLatency(latency);
}

const float* BypassPath::ringFor(int32 bus, int32 c) const {
    if (bus < 0 || static_cast<std::size_t>(bus) >= busChannels_.size()) return nullptr;
    const auto channels = static_cast<int32>(busChannels_[static_cast<std::size_t>(bus)]);
    // A mono input feeds every output channel; outputs beyond a wider input's get silence.
    const int32 source = c < channels ? c : channels == 1 ? 0 : -1;
    if (source < 0) return nullptr;
    return rings_.data() + (busRing_[static_cast<std::size_t>(bus)] + static_cast<std::size_t>(source)) *
                               static_cast<std::size_t>(capacity_);
}

void BypassPath::capture(const ProcessData& data) {
    if (!offered_ || capacity_ == 0) return;
    delay_ = static_cast<int32>(std::min<uint32_t>(latency_.load(std::memory_order_relaxed), maxDelay_));
    blockStart_ = writePos_;
    const int32 frames = std::clamp(data.numSamples, 0, capacity_ - maxDelay_);
    const int32 first = std::min(frames, capacity_ - writePos_);
    for (std::size_t b = 0; b < busChannels_.size(); ++b) {
        const AudioBusBuffers* bus =
            data.inputs && static_cast<int32>(b) < data.numInputs ? &data.inputs[b] : nullptr;
        for (uint32_t c = 0; c < busChannels_[b]; ++c) {
            float* ring = rings_.data() + (busRing_[b] + c) * static_cast<std::size_t>(capacity_);
            const float* in = bus && bus->channelBuffers32 && static_cast<int32>(c) < bus->numChannels
                                  ? bus->channelBuffers32[c]
                                  : nullptr;
            if (in) {
                std::copy(in, in + first, ring + writePos_);
                std::copy(in + first, in + frames, ring);
            } else {
                std::fill(ring + writePos_, ring + writePos_ + first, 0.0f);
                std::fill(ring, ring + (frames - first), 0.0f);
            }
        }
    }
    writePos_ = (writePos_ + frames) % capacity_;
}

void BypassPath::readDry(const float* ring, int32 from, int32 count, float* out) const {
    int32 pos = (blockStart_ + from - delay_ + capacity_) % capacity_;
    const int32 first = std::min(count, capacity_ - pos);
    std::copy(ring + pos, ring + pos + first, out);
    std::copy(ring, ring + (count - first), out + first);
}

void BypassPath::mix(ProcessData& data, int32 from, int32 count, bool fading) {
    const int32 step = bypassed_ ? 1 : -1;
    const float scale = 1.0f / static_cast<float>(fadeFrames_);
    for (int32 b = 0; data.outputs && b < data.numOutputs; ++b) {
        AudioBusBuffers& bus = data.outputs[b];
        for (int32 c = 0; bus.channelBuffers32 && c < bus.numChannels; ++c) {
            if (!bus.channelBuffers32[c]) continue;
            float* out = bus.channelBuffers32[c] + from;
            const float* ring = ringFor(b, c);
            if (!fading) {
                if (ring)
                    readDry(ring, from, count, out);
                else
                    std::fill(out, out + count, 0.0f);
                continue;
            }
            int32 pos = (blockStart_ + from - delay_ + capacity_) % capacity_;
            int32 fade = fade_;
            for (int32 i = 0; i < count; ++i) {
                fade += step;
                const float dry = ring ? ring[pos] : 0.0f;
                if (++pos == capacity_) pos = 0;
                const float wet = out[i];
                // The ends exact: the dry input bit for bit, the plug-in's output untouched.
                out[i] = fade == fadeFrames_ ? dry
                         : fade == 0         ? wet
                                             : wet + (dry - wet) * (static_cast<float>(fade) * scale);
            }
        }
    }
    if (fading) fade_ += step * count;
}

void BypassPath::apply(ProcessData& data) {
    if (!offered_ || capacity_ == 0) return;
    if (restored_.exchange(false, std::memory_order_acq_rel)) bypassed_ = value() >= 0.5;
    IParamValueQueue* queue = nullptr;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        const int32 queues = changes->getParameterCount();
        for (int32 q = 0; q < queues && !queue; ++q) {
            IParamValueQueue* candidate = changes->getParameterData(q);
            if (candidate && candidate->getParameterId() == entry_.info.id) queue = candidate;
        }
    }
    const int32 frames = std::clamp(data.numSamples, 0, capacity_ - maxDelay_);
    const int32 last = std::max(frames - 1, 0);
    const int32 points = queue ? queue->getPointCount() : 0;
    int32 point = 0;
    bool touched = false;
    for (int32 f = 0;;) {
        // The points up to this frame set the switch; the next one ends the stretch.
        int32 next = frames;
        for (; point < points; ++point) {
            int32 offset = 0;
            ParamValue v = 0.0;
            if (queue->getPoint(point, offset, v) != kResultOk || std::isnan(v)) continue;
            if (std::clamp(offset, 0, last) > f) {
                next = std::clamp(offset, 0, last);
                break;
            }
            v = std::clamp(v, 0.0, 1.0);
            bypassed_ = v >= 0.5;
            setValue(v);
        }
        if (f >= frames) break;
        while (f < next) {
            if (fade_ == (bypassed_ ? fadeFrames_ : 0)) {
                if (bypassed_) mix(data, f, next - f, false);
                touched = touched || bypassed_;
                f = next;
            } else {
                const int32 count = std::min(next - f, bypassed_ ? fadeFrames_ - fade_ : fade_);
                mix(data, f, count, true);
                touched = true;
                f += count;
            }
        }
    }
    // The plug-in's silence flags describe its own output, no longer what is there.
    for (int32 b = 0; touched && data.outputs && b < data.numOutputs; ++b) data.outputs[b].silenceFlags = 0;
}

} // namespace kit::vst3
