#pragma once
#include <cmath>
#include <cstdint>

#include "product/snapter/Smoother.h"

namespace ozr {

// The detector and gain law of the transient shaper. Signal arithmetic is single
// precision; coefficients are computed in double precision and stored as single.
//
// Threads: prepareShaper runs on the main thread while processing is stopped; everything
// else on the audio thread.
struct ShaperState {
    float gainCoefficient = 1.0f;  // 1 ms smoothing of the gain in dB
    float gainDb = 0.0f;
    float targetDb = 0.0f;
    double sampleRate = 48000.0;
    float attack = 0.0f;           // -1..1
    float sustain = 0.0f;          // -1..1
    float speed = 1.0f / 3.0f;     // 0..1
    float fastEnvelope = 0.0f;
    float slowEnvelope = 0.0f;
    float windowPeak = 0.0f;       // peak of the detector window being filled
    float heldPeak = 0.0f;         // peak of the previous complete window
    std::int32_t windowCount = 0;
    std::int32_t windowLength = 1; // 17 ms
    float fastRise = 1.0f;
    float fastFall = 1.0f;
    float slowRise = 1.0f;
    float slowFall = 1.0f;
    Smoother clip{1.0f, 0.0f, 0.0f};
};

// The larger of two numbers that are known not to be NaN, as one instruction.
inline float larger(float a, float b) { return a > b ? a : b; }

// Takes a new sample rate: coefficients from it and the stored speed, signal state cleared.
void prepareShaper(ShaperState& s, double sampleRate);
// Clears the detector and the gain; the clip amount starts at its target.
void resetShaper(ShaperState& s, bool clipOn);
// Speed 0..1 sets the envelope time constants 0.5 x 8^speed times 0.5, 20, 25 and 250 ms.
void setShaperSpeed(ShaperState& s, float speed);

// The fast envelope over the slow one, both floored at 0.001 (-60 dBFS), and that ratio in
// dB: positive while a hit rises, negative while it decays, 0 in silence.
inline float envelopeQuotient(float fast, float slow) { return larger(0.001f, fast) / larger(0.001f, slow); }
inline float quotientDb(float quotient) { return 20.0f * std::log10(quotient); }
inline float envelopeRatioDb(float fast, float slow) { return quotientDb(envelopeQuotient(fast, slow)); }

// The gain asked for at a given envelope ratio: a rise scaled by attack, a decay by three
// times sustain, limited to +-24 dB.
inline float targetGainDb(float ratioDb, float attack, float sustain) {
    const float t = larger(0.0f, ratioDb) * attack + larger(0.0f, -ratioDb) * 3.0f * sustain;
    return t < -24.0f ? -24.0f : (t > 24.0f ? 24.0f : t);
}

// The magnitude the detector takes from a sample. A sample that is not a finite number
// (or so large that the envelope ratio would overflow) is left out, so one bad sample
// cannot freeze the envelopes and the gain at NaN.
inline float detectorMagnitude(float v) {
    const float a = std::fabs(v);
    return a <= 1e30f ? a : 0.0f;
}

// Keeps a conditional a branch. Folded into a select, the comparison would join the
// frame-to-frame dependency chain of an envelope or of the gain and double its length; as
// a branch it is predicted (the outcome changes rarely: a hit's start, a settled gain).
inline void keepBranch() {
#if defined(__GNUC__)
    asm volatile("");
#endif
}

inline constexpr double kLn10 = 2.302585092994045684017991454684364208;

// One frame of the shaper's gain law, in three steps that a caller may run over a whole
// chunk each (only the first and the last carry state from frame to frame):
//   q = advanceDetector(state, left, right);  r = quotientDb(q);  dB = advanceGain(state, r)
// The detector sees the undelayed input; the result is the smoothed gain in dB.
inline float advanceDetector(ShaperState& s, float left, float right) {
    const float p = larger(larger(detectorMagnitude(left), detectorMagnitude(right)), s.windowPeak);
    s.windowPeak = p;
    const float d = larger(s.heldPeak, p);
    if (++s.windowCount >= s.windowLength) {
        s.heldPeak = p;
        s.windowPeak = 0.0f;
        s.windowCount = 0;
    }
    if (d > s.fastEnvelope) {
        keepBranch();
        s.fastEnvelope += (d - s.fastEnvelope) * s.fastRise;
    } else {
        s.fastEnvelope += (d - s.fastEnvelope) * s.fastFall;
    }
    if (s.fastEnvelope > s.slowEnvelope) {
        keepBranch();
        s.slowEnvelope += (s.fastEnvelope - s.slowEnvelope) * s.slowRise;
    } else {
        s.slowEnvelope += (s.fastEnvelope - s.slowEnvelope) * s.slowFall;
    }
    return envelopeQuotient(s.fastEnvelope, s.slowEnvelope);
}

inline float advanceGain(ShaperState& s, float ratioDb) {
    s.targetDb = targetGainDb(ratioDb, s.attack, s.sustain);
    s.gainDb += (s.targetDb - s.gainDb) * s.gainCoefficient;
    if (std::fabs(s.targetDb - s.gainDb) < 0.0001f) {
        keepBranch();
        s.gainDb = s.targetDb;
    }
    return s.gainDb;
}

inline float advanceShaper(ShaperState& s, float left, float right) {
    return advanceGain(s, quotientDb(advanceDetector(s, left, right)));
}

// Whether silence holds the gain at exactly the target a 0 dB ratio gives from here on: the
// detector's peaks are gone, both envelopes are at or below the 0.001 floor (and only fall
// in silence), and the gain is at 0 dB.
inline bool shaperRests(const ShaperState& s) {
    return s.windowPeak == 0.0f && s.heldPeak == 0.0f && s.fastEnvelope <= 0.001f && s.slowEnvelope <= 0.001f &&
           s.gainDb == 0.0f && s.targetDb == 0.0f;
}

// Takes `frames` of silence for a resting shaper, leaving it as advanceShaper frame by frame
// would: the envelopes fall on until a frame leaves them where they are (a fixed point once
// flushed denormals stop them), the window count runs on, and the gain sits on its target.
void restShaper(ShaperState& s, std::uint32_t frames);

// Frames of silence after which a shaper at this speed and sample rate, its envelopes
// coming from full scale, rests: two detector windows, both envelopes' fall to the floor
// one after the other, and the gain's glide from 24 dB to within its landing distance.
// Any thread.
std::uint32_t shaperSettlingFrames(float speed, double sampleRate);

// The linear gain for a gain in dB: 10^(dB / 20) in double precision, made single. Written
// through exp, which is about twice as fast here and, made single, equals
// pow(10, dB / 20) for every float within +-24 dB.
inline float linearGain(float gainDb) {
    return static_cast<float>(std::exp(static_cast<double>(gainDb) * (kLn10 / 20.0)));
}

// The soft clipper's curve at 0 dBFS: untouched up to 0.7, then bent towards 1 and never
// above it.
inline float softClipCurve(float y) {
    const float a = std::fabs(y);
    if (!(a > 0.7f)) return y;
    return std::copysign(std::fmin(1.0f, 0.7f + 0.3f * std::tanh((a - 0.7f) / 0.3f)), y);
}

// The soft clipper blended in by `amount` (above 0), 1 fully.
inline float softClip(float y, float amount) {
    const float k = softClipCurve(y);
    return amount >= 1.0f ? k : y + (k - y) * amount;
}

// Blends the processed sample y with the delayed dry sample x: wet share `mix`, dry share
// `dry` (0 with Delta, which leaves only the change).
inline float mixOutput(float y, float x, float mix, float dry) {
    if (mix == 1.0f && dry == 1.0f) return y;
    return (y - x) * mix + dry * x;
}

} // namespace ozr
