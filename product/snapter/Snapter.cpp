#include "product/snapter/Snapter.h"

#include <algorithm>
#include <cmath>

#include "product/snapter/SnapterParams.h"

namespace ozr {
namespace {

constexpr std::uint32_t kChunk = 256;

// The lookahead at a sample rate: 5 ms, rounded half away from zero.
std::uint32_t lookaheadFrames(double sampleRate) {
    return static_cast<std::uint32_t>(std::round(sampleRate * 5.0 / 1000.0));
}

// A parameter in percent as a factor, limited to [lo, hi].
float unit(double percent, double lo, double hi) { return static_cast<float>(std::clamp(percent / 100.0, lo, hi)); }

} // namespace

Snapter::Snapter(const clap_host* host, const clap_plugin_descriptor* descriptor)
    : kit::Plugin(host, descriptor, kSnapterParams.data(), kSnapterParams.size()) {}

std::uint32_t Snapter::latencySamples() const {
    return params().getValue(kLookahead) > 0.5 ? lookaheadFrames(sampleRate()) : 0;
}

void Snapter::prepare(double sampleRate) {
    kit::prepareTrace(waveformRing_, sampleRate);
    kit::prepareTrace(gainRing_, sampleRate);
    prepareShaper(shaper_, sampleRate);
    const std::uint32_t lookahead = lookaheadFrames(sampleRate);
    mix_.coefficient = dry_.coefficient = shaper_.clip.coefficient;
    resizeDelayLine(left_, lookahead + 1);
    resizeDelayLine(right_, lookahead + 1);
    position_ = 0;
    // The delay follows the latency reported at this activation, not later Lookahead changes.
    delay_ = std::min(lookahead, reportedLatency());
    reset();
}

void Snapter::reset() {
    resetShaper(shaper_, params().getValue(kClip) > 0.5);
    settleSmoother(mix_, static_cast<float>(params().getValue(kMix) / 100.0));
    settleSmoother(dry_, params().getValue(kDelta) > 0.5 ? 0.0f : 1.0f);
    clearDelayLine(left_);
    clearDelayLine(right_);
    position_ = 0;
}

void Snapter::processBlock(kit::ProcessBlock& block) {
    const kit::ParamSet& p = params();
    shaper_.attack = unit(p.getValue(kAttack), -1.0, 1.0);
    shaper_.sustain = unit(p.getValue(kSustain), -1.0, 1.0);
    const float speed = unit(p.getValue(kSpeed), 0.0, 1.0);
    if (!(speed == shaper_.speed)) setShaperSpeed(shaper_, speed);
    shaper_.clip.target = p.getValue(kClip) > 0.5 ? 1.0f : 0.0f;
    mix_.target = static_cast<float>(p.getValue(kMix) / 100.0);
    dry_.target = p.getValue(kDelta) > 0.5 ? 0.0f : 1.0f;
    if (block.frames == 0) return;

    // The gain law runs over the chunk step by step, so that its logarithms and exponentials
    // are independent of each other and can overlap; the arithmetic is the same as frame by
    // frame.
    float keptLeft[kChunk];
    float keptRight[kChunk];
    float keptGain[kChunk];
    float work[kChunk];
    for (std::uint32_t start = 0; start < block.frames; start += kChunk) {
        const std::uint32_t count = std::min(kChunk, block.frames - start);
        const float* inL = block.inputs[0] + start;
        const float* inR = block.inputs[1] + start;
        float* outL = block.outputs[0] + start;
        float* outR = block.outputs[1] + start;
        for (std::uint32_t n = 0; n < count; ++n) work[n] = advanceDetector(shaper_, inL[n], inR[n]);
        for (std::uint32_t n = 0; n < count; ++n) work[n] = quotientDb(work[n]);
        for (std::uint32_t n = 0; n < count; ++n) keptGain[n] = advanceGain(shaper_, work[n]);
        for (std::uint32_t n = 0; n < count; ++n) work[n] = linearGain(keptGain[n]);
        for (std::uint32_t n = 0; n < count; ++n) {
            const float gain = work[n];
            const float c = stepSmoother(shaper_.clip);
            const float m = stepSmoother(mix_);
            const float w = stepSmoother(dry_);
            position_ = nextDelayPosition(left_, position_);

            const float xl = delayLineTap(left_, position_, delay_, inL[n]);
            float yl = xl * gain;
            if (c > 0.0f) yl = softClip(yl, c);
            const float xr = delayLineTap(right_, position_, delay_, inR[n]);
            float yr = xr * gain;
            if (c > 0.0f) yr = softClip(yr, c);
            // Both inputs are read before either output is written: the host may process in place.
            outL[n] = mixOutput(yl, xl, m, w);
            outR[n] = mixOutput(yr, xr, m, w);
            keptLeft[n] = xl;
            keptRight[n] = xr;
        }
        kit::feedTrace(waveformRing_, {keptLeft, count}, {keptRight, count}, block, start, sampleRate());
        kit::feedTrace(gainRing_, {keptGain, count}, block, start, sampleRate());
    }
}

void Snapter::buildEditor(kit::ui::WidgetRoot& root) {
    if (layout_) layout_(*this, root);
}

std::string_view Snapter::helpText() const {
    return "Shapes each hit: Attack makes its start louder or softer, Sustain its tail longer or shorter. "
           "Press Delta to hear only what changed.";
}

} // namespace ozr
