#include "product/snapter/Snapter.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "product/snapter/GainMath.h"
#include "product/snapter/OutputStage.h"
#include "product/snapter/SnapterParams.h"

namespace ozr {
namespace {

constexpr std::uint32_t kChunk = kOutputChunk;
constexpr std::uint32_t kGroup = 16;

// The lookahead at a sample rate: 5 ms, rounded half away from zero.
std::uint32_t lookaheadFrames(double sampleRate) {
    return static_cast<std::uint32_t>(std::round(sampleRate * 5.0 / 1000.0));
}

// Fades `to` in over `from`: frame n takes the share (done + n + 1) / length of `to`, until
// the fade ends.
void crossfade(const float* from, float* to, std::uint32_t count, std::uint32_t done, std::uint32_t length) {
    const std::uint32_t fading = std::min(count, length - done);
    for (std::uint32_t n = 0; n < fading; ++n) {
        const float share = static_cast<float>(done + n + 1) / static_cast<float>(length);
        to[n] = from[n] + (to[n] - from[n]) * share;
    }
}

// A parameter in percent as a factor, limited to [lo, hi].
float unit(double percent, double lo, double hi) { return static_cast<float>(std::clamp(percent / 100.0, lo, hi)); }

} // namespace

Snapter::Snapter(const clap_host* host, const kit::ProductDefinition& product) : kit::Plugin(host, product) {}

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
    // The delay follows the latency reported at this activation; a later Lookahead change
    // waits for the host's restart, or is taken up live.
    delay_ = std::min(lookahead, reportedLatency());
    fadeLength_ = std::max<std::uint32_t>(1, lookahead);
    settling_.store(kNoSpeed, std::memory_order_release); // worked out anew at this rate
    reset();
}

// The line always holds the newest inputs, so while sound plays it fades over to the new
// delay at once, over as long as the lookahead lasts; before it plays the line starts empty.
void Snapter::changeLatencyLive(std::uint32_t frames, bool playing) {
    const auto delay = static_cast<std::uint32_t>(std::min<std::size_t>(frames, left_.buffer.size() - 1));
    if (!playing) {
        clearDelayLine(left_);
        clearDelayLine(right_);
        fadeLeft_ = 0;
    } else if (delay != delay_) {
        fadeFrom_ = delay_;
        fadeLeft_ = fadeLength_;
    }
    delay_ = delay;
}

void Snapter::reset() {
    resetShaper(shaper_, params().getValue(kClip) > 0.5);
    settleSmoother(mix_, static_cast<float>(params().getValue(kMix) / 100.0));
    settleSmoother(dry_, params().getValue(kDelta) > 0.5 ? 0.0f : 1.0f);
    clearDelayLine(left_);
    clearDelayLine(right_);
    position_ = 0;
    fadeLeft_ = 0;
}

std::uint32_t Snapter::tailSamples() const {
    const float speed = unit(params().getValue(kSpeed), 0.0, 1.0);
    const std::uint64_t key = std::uint64_t{std::bit_cast<std::uint32_t>(speed)} << 32;
    std::uint64_t memo = settling_.load(std::memory_order_acquire);
    if ((memo & kNoSpeed) != key) {
        memo = key | shaperSettlingFrames(speed, sampleRate());
        settling_.store(memo, std::memory_order_release);
    }
    return latencySamples() + static_cast<std::uint32_t>(memo);
}

void Snapter::takeParameters() {
    const kit::ParamSet& p = params();
    shaper_.attack = unit(p.getValue(kAttack), -1.0, 1.0);
    shaper_.sustain = unit(p.getValue(kSustain), -1.0, 1.0);
    const float speed = unit(p.getValue(kSpeed), 0.0, 1.0);
    if (!(speed == shaper_.speed)) setShaperSpeed(shaper_, speed);
    shaper_.clip.target = p.getValue(kClip) > 0.5 ? 1.0f : 0.0f;
    mix_.target = static_cast<float>(p.getValue(kMix) / 100.0);
    dry_.target = p.getValue(kDelta) > 0.5 ? 0.0f : 1.0f;
}

bool Snapter::restsInSilence() {
    const auto settled = [](const Smoother& s) { return s.current == s.target; };
    if (fadeLeft_ > 0 || !shaperRests(shaper_) || !settled(shaper_.clip) || !settled(mix_) || !settled(dry_))
        return false;
    if (!lineSilent_) {
        const auto positiveZero = [](float v) { return v == 0.0f && !std::signbit(v); };
        lineSilent_ = std::all_of(left_.buffer.begin(), left_.buffer.end(), positiveZero) &&
                      std::all_of(right_.buffer.begin(), right_.buffer.end(), positiveZero);
    }
    return lineSilent_;
}

// Silence through a silent line leaves only zeros: no gain, clip or mix changes that. The
// traces take what processing would give them, chunk by chunk as it does where the chunk
// places the entries in song time; with the transport stopped the whole block is one feed.
bool Snapter::restBlock(kit::ProcessBlock& block) {
    takeParameters();
    if (!restsInSilence()) return false;
    restShaper(shaper_, block.frames);
    const std::uint32_t feed = block.playing ? kChunk : std::max<std::uint32_t>(block.frames, 1);
    for (std::uint32_t start = 0; start < block.frames; start += feed) {
        const std::uint32_t count = std::min(feed, block.frames - start);
        kit::feedConstant(waveformRing_, 0.0f, count, block, start, sampleRate());
        kit::feedConstant(gainRing_, shaper_.gainDb, count, block, start, sampleRate());
    }
    position_ = (position_ + block.frames) % left_.buffer.size();
    return true;
}

void Snapter::processBlock(kit::ProcessBlock& block) {
    takeParameters();
    if (block.frames == 0) return;
    lineSilent_ = false;

    // The chunk goes through the signal path stage by stage. Only the envelopes and the
    // gain smoothing carry state from frame to frame; they run on a local copy of the
    // state, which stays in registers. The logarithms, the exponentials and the output
    // stage run several frames per instruction in between.
    OutputShares shares;
    for (std::uint32_t start = 0; start < block.frames; start += kChunk) {
        const std::uint32_t count = std::min(kChunk, block.frames - start);
        const float* inL = block.inputs[0] + start;
        const float* inR = block.inputs[1] + start;
        float* outL = block.outputs[0] + start;
        float* outR = block.outputs[1] + start;
        const ChunkStreams streams = placeChunkStreams(chunks_, inL, inR, outL, outR);
        float* work = streams.stream[kWork];
        float* keptGain = streams.stream[kKeptGain];
        float* gain = streams.stream[kGain];
        float* delayedLeft = streams.stream[kDelayedLeft];
        float* delayedRight = streams.stream[kDelayedRight];
        float* fadingLeft = streams.stream[kFadingLeft];
        float* fadingRight = streams.stream[kFadingRight];

        // The detector runs one group of frames ahead of the gain smoothing, so that the
        // two dependency chains interleave; each group's ratios are taken in between.
        ShaperState s = shaper_;
        std::uint32_t detected = std::min(kGroup, count);
        for (std::uint32_t n = 0; n < detected; ++n) work[n] = advanceDetector(s, inL[n], inR[n]);
        quotientsDb(work, work, detected);
        for (std::uint32_t gained = 0; gained < count;) {
            const std::uint32_t next = std::min(detected + kGroup, count);
            std::uint32_t g = gained;
            for (std::uint32_t d = detected; d < next; ++d, ++g) {
                work[d] = advanceDetector(s, inL[d], inR[d]);
                keptGain[g] = advanceGain(s, work[g]);
            }
            for (; g < detected; ++g) keptGain[g] = advanceGain(s, work[g]);
            quotientsDb(work + detected, work + detected, next - detected);
            gained = detected;
            detected = next;
        }
        shaper_ = s;
        stepOutputShares(shaper_.clip, mix_, dry_, count, shares);
        linearGains(keptGain, gain, count);

        // The line always takes the input, so that the delay can change while sound plays;
        // the old delay is heard before the chunk goes in.
        if (fadeLeft_ > 0) {
            readDelayed(left_, position_, fadeFrom_, inL, fadingLeft, count);
            readDelayed(right_, position_, fadeFrom_, inR, fadingRight, count);
        }
        delayChunk(left_, position_, delay_, inL, delayedLeft, count);
        delayChunk(right_, position_, delay_, inR, delayedRight, count);
        if (fadeLeft_ > 0) {
            crossfade(fadingLeft, delayedLeft, count, fadeLength_ - fadeLeft_, fadeLength_);
            crossfade(fadingRight, delayedRight, count, fadeLength_ - fadeLeft_, fadeLength_);
            fadeLeft_ -= std::min(fadeLeft_, count);
        }
        position_ = (position_ + count) % left_.buffer.size();
        const float* xl = delayedLeft;
        const float* xr = delayedRight;
        // The display takes the delayed input before the outputs are written: the host may
        // process in place.
        kit::feedTrace(waveformRing_, {xl, count}, {xr, count}, block, start, sampleRate());
        kit::feedTrace(gainRing_, {keptGain, count}, block, start, sampleRate());
        applyOutput(xl, gain, outL, count, shares);
        applyOutput(xr, gain, outR, count, shares);
    }
}

std::string_view Snapter::helpText() const {
    return "Shapes each hit: Attack makes its start louder or softer, Sustain its tail longer or shorter. "
           "Press Delta to hear only what changed.";
}

} // namespace ozr
