/*
 * Shapes stereo blocks with plain per-frame arithmetic: a held peak drives a fast and a slow
 * envelope, their quotient in decibels sets a gain, and that gain is applied to the delayed input
 * before soft clipping and mixing. prepare sets the coefficients and sizes the delay lines, so it
 * has to come before processBlock. Each block takes the settings once, then runs in chunks of at
 * most 256 frames, with envelopes, smoothers and delay position carried from one chunk to the
 * next.
 */
#include "tests/snapter/unit/ReferenceShaper.h"

#include <algorithm>
#include <cmath>

namespace ozr::reference {
namespace {

constexpr std::uint32_t kChunk = 256;
constexpr double kLn10 = 2.302585092994045684017991454684364208;

float larger(float a, float b) { return a > b ? a : b; }

// The share of the remaining distance covered per frame, so that 1/e of it is left after the given
// time. For 1 ms at 48000 Hz it is 1 - exp(-1/48), about 0.0206.
float onePole(double milliseconds, double sampleRate) {
    return static_cast<float>(1.0 - std::exp(-1000.0 / (milliseconds * sampleRate)));
}

// The floor of 0.001 on both sides prevents a division by zero and makes silence give 1, which is
// 0 dB.
float envelopeQuotient(float fast, float slow) { return larger(0.001f, fast) / larger(0.001f, slow); }
float quotientDb(float quotient) { return 20.0f * std::log10(quotient); }

// At most one of the two terms is nonzero: a rising sound uses attack, a falling one sustain at
// three times the weight. A ratio of -6 dB with sustain 0.5 gives 6 * 3 * 0.5 = 9 dB.
float targetGainDb(float ratioDb, float attack, float sustain) {
    const float t = larger(0.0f, ratioDb) * attack + larger(0.0f, -ratioDb) * 3.0f * sustain;
    return t < -24.0f ? -24.0f : (t > 24.0f ? 24.0f : t);
}

// NaN fails the comparison and counts as 0, as do infinities and values above 1e30. Otherwise one
// such sample would stay in the recursive envelopes.
float detectorMagnitude(float v) {
    const float a = std::fabs(v);
    return a <= 1e30f ? a : 0.0f;
}

float linearGain(float gainDb) {
    return static_cast<float>(std::exp(static_cast<double>(gainDb) * (kLn10 / 20.0)));
}

// Up to 0.7 the sample is unchanged; above that it bends towards 1, so 1.0 becomes about 0.93. A
// partial amount blends the clipped and unclipped values.
float softClip(float y, float amount) {
    const float a = std::fabs(y);
    float k = y;
    if (a > 0.7f) k = std::copysign(std::fmin(1.0f, 0.7f + 0.3f * std::tanh((a - 0.7f) / 0.3f)), y);
    return amount >= 1.0f ? k : y + (k - y) * amount;
}

// With mix 1 and dry 0 this leaves y - x, the change alone. The early return keeps y to the bit,
// which (y - x) + x could lose to rounding.
float mixOutput(float y, float x, float mix, float dry) {
    if (mix == 1.0f && dry == 1.0f) return y;
    return (y - x) * mix + dry * x;
}

float unit(double percent, double lo, double hi) { return static_cast<float>(std::clamp(percent / 100.0, lo, hi)); }

std::uint64_t nextPosition(const std::vector<float>& line, std::uint64_t position) {
    return position + 1 >= line.size() ? 0 : position + 1;
}

// Writing before reading makes a delay of 0 return the input itself. The delay must be below the
// line's length: with 241 slots, position 0 and delay 240, slot 1 is read, the oldest one.
float tap(std::vector<float>& line, std::uint64_t position, std::uint32_t delay, float input) {
    float* b = line.data();
    b[position] = input;
    return b[position >= delay ? position - delay : position + line.size() - delay];
}

} // namespace

// Landing exactly on the target matters: softClip and mixOutput test for exactly 1, and
// processBlock skips clipping only at exactly 0.
float ReferenceShaper::stepSmoother(Smoother& s) {
    s.current = s.current + (s.target - s.current) * s.coefficient;
    if (std::fabs(s.target - s.current) < 0.0001f) s.current = s.target;
    return s.current;
}

// The scale runs from 0.5 at speed 0 to 4 at speed 1, so the fast rise goes from 0.25 to 2 ms. The
// sample rate must already be set.
void ReferenceShaper::setSpeed(State& s, float speed) {
    s.speed = speed;
    const double scale = 0.5 * std::pow(8.0, static_cast<double>(s.speed));
    s.fastRise = onePole(0.5 * scale, s.sampleRate);
    s.fastFall = onePole(20.0 * scale, s.sampleRate);
    s.slowRise = onePole(25.0 * scale, s.sampleRate);
    s.slowFall = onePole(250.0 * scale, s.sampleRate);
}

// A peak is held through the rest of its window and the whole of the next, so dips between cycles
// of a low note don't pull the envelopes down. The slow envelope follows the fast one just
// updated, not the peak.
float ReferenceShaper::advanceDetector(State& s, float left, float right) {
    const float p = larger(larger(detectorMagnitude(left), detectorMagnitude(right)), s.windowPeak);
    s.windowPeak = p;
    const float d = larger(s.heldPeak, p);
    if (++s.windowCount >= s.windowLength) {
        s.heldPeak = p;
        s.windowPeak = 0.0f;
        s.windowCount = 0;
    }
    s.fastEnvelope += (d - s.fastEnvelope) * (d > s.fastEnvelope ? s.fastRise : s.fastFall);
    s.slowEnvelope +=
        (s.fastEnvelope - s.slowEnvelope) * (s.fastEnvelope > s.slowEnvelope ? s.slowRise : s.slowFall);
    return envelopeQuotient(s.fastEnvelope, s.slowEnvelope);
}

float ReferenceShaper::advanceGain(State& s, float ratioDb) {
    s.targetDb = targetGainDb(ratioDb, s.attack, s.sustain);
    s.gainDb += (s.targetDb - s.gainDb) * s.gainCoefficient;
    if (std::fabs(s.targetDb - s.gainDb) < 0.0001f) s.gainDb = s.targetDb;
    return s.gainDb;
}

void ReferenceShaper::prepare(double sampleRate, bool lookahead) {
    kit::prepareTrace(waveformRing, sampleRate);
    kit::prepareTrace(gainRing, sampleRate);
    State& s = shaper_;
    s.sampleRate = sampleRate;
    s.gainCoefficient = onePole(1.0, sampleRate);
    s.windowLength = static_cast<std::int32_t>(std::max(1.0, std::round(sampleRate * 17.0 / 1000.0)));
    setSpeed(s, s.speed);
    s.clip.coefficient = onePole(20.0, sampleRate);
    // 5 ms is 240 frames at 48000 Hz; the lines get one slot more, as tap needs a delay shorter
    // than the line.
    const auto frames = static_cast<std::uint32_t>(std::round(sampleRate * 5.0 / 1000.0));
    mix_.coefficient = dry_.coefficient = s.clip.coefficient;
    left_.assign(frames + 1, 0.0f);
    right_.assign(frames + 1, 0.0f);
    delay_ = lookahead ? frames : 0;
    reset();
}

void ReferenceShaper::reset() {
    State& s = shaper_;
    s.fastEnvelope = s.slowEnvelope = 0.0f;
    s.windowPeak = s.heldPeak = 0.0f;
    s.windowCount = 0;
    s.gainDb = s.targetDb = 0.0f;
    // Smoothers start on their targets, so the first block after a reset doesn't ramp.
    s.clip.current = s.clip.target = settings.clip > 0.5 ? 1.0f : 0.0f;
    mix_.current = mix_.target = static_cast<float>(settings.mix / 100.0);
    dry_.current = dry_.target = settings.delta > 0.5 ? 0.0f : 1.0f;
    std::fill(left_.begin(), left_.end(), 0.0f);
    std::fill(right_.begin(), right_.end(), 0.0f);
    position_ = 0;
}

void ReferenceShaper::processBlock(kit::ProcessBlock& block) {
    shaper_.attack = unit(settings.attack, -1.0, 1.0);
    shaper_.sustain = unit(settings.sustain, -1.0, 1.0);
    const float speed = unit(settings.speed, 0.0, 1.0);
    if (!(speed == shaper_.speed)) setSpeed(shaper_, speed);
    shaper_.clip.target = settings.clip > 0.5 ? 1.0f : 0.0f;
    mix_.target = static_cast<float>(settings.mix / 100.0);
    dry_.target = settings.delta > 0.5 ? 0.0f : 1.0f;
    if (block.frames == 0) return;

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
        // The detector sees the undelayed input while the gain meets the delayed one, so with
        // lookahead the gain starts moving before the transient arrives. work holds quotients,
        // then decibels, then linear gains.
        for (std::uint32_t n = 0; n < count; ++n) work[n] = advanceDetector(shaper_, inL[n], inR[n]);
        for (std::uint32_t n = 0; n < count; ++n) work[n] = quotientDb(work[n]);
        for (std::uint32_t n = 0; n < count; ++n) keptGain[n] = advanceGain(shaper_, work[n]);
        for (std::uint32_t n = 0; n < count; ++n) work[n] = linearGain(keptGain[n]);
        for (std::uint32_t n = 0; n < count; ++n) {
            const float gain = work[n];
            const float c = stepSmoother(shaper_.clip);
            const float m = stepSmoother(mix_);
            const float w = stepSmoother(dry_);
            // Advanced once per frame, before both taps, because the two lines share it.
            position_ = nextPosition(left_, position_);

            const float xl = tap(left_, position_, delay_, inL[n]);
            float yl = xl * gain;
            if (c > 0.0f) yl = softClip(yl, c);
            const float xr = tap(right_, position_, delay_, inR[n]);
            float yr = xr * gain;
            if (c > 0.0f) yr = softClip(yr, c);
            // Both inputs of the frame have been read by now, so outputs may overwrite them in
            // place.
            outL[n] = mixOutput(yl, xl, m, w);
            outR[n] = mixOutput(yr, xr, m, w);
            keptLeft[n] = xl;
            keptRight[n] = xr;
        }
        kit::feedTrace(waveformRing, {keptLeft, count}, {keptRight, count}, block, start, shaper_.sampleRate);
        kit::feedTrace(gainRing, {keptGain, count}, block, start, shaper_.sampleRate);
    }
}

} // namespace ozr::reference
