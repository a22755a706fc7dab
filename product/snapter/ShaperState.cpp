#include "product/snapter/ShaperState.h"

#include <algorithm>

namespace ozr {
namespace {

// A one-pole coefficient for a time constant in milliseconds.
float onePole(double milliseconds, double sampleRate) {
    return static_cast<float>(1.0 - std::exp(-1000.0 / (milliseconds * sampleRate)));
}

// The envelope time constants' factor at a speed.
double envelopeScale(float speed) { return 0.5 * std::pow(8.0, static_cast<double>(speed)); }

// The detector window: 17 ms, at least one frame.
std::int32_t windowFrames(double sampleRate) {
    return static_cast<std::int32_t>(std::max(1.0, std::round(sampleRate * 17.0 / 1000.0)));
}

void computeEnvelopeCoefficients(ShaperState& s) {
    const double scale = envelopeScale(s.speed);
    s.fastRise = onePole(0.5 * scale, s.sampleRate);
    s.fastFall = onePole(20.0 * scale, s.sampleRate);
    s.slowRise = onePole(25.0 * scale, s.sampleRate);
    s.slowFall = onePole(250.0 * scale, s.sampleRate);
}

void clearSignal(ShaperState& s) {
    s.fastEnvelope = s.slowEnvelope = 0.0f;
    s.windowPeak = s.heldPeak = 0.0f;
    s.windowCount = 0;
    s.gainDb = s.targetDb = 0.0f;
}

} // namespace

void prepareShaper(ShaperState& s, double sampleRate) {
    s.sampleRate = sampleRate;
    s.gainCoefficient = onePole(1.0, sampleRate);
    s.windowLength = windowFrames(sampleRate);
    computeEnvelopeCoefficients(s);
    clearSignal(s);
    s.clip.coefficient = onePole(20.0, sampleRate);
}

void resetShaper(ShaperState& s, bool clipOn) {
    clearSignal(s);
    settleSmoother(s.clip, clipOn ? 1.0f : 0.0f);
}

void restShaper(ShaperState& s, std::uint32_t frames) {
    std::uint32_t n = 0;
    while (n < frames) {
        const float fast = s.fastEnvelope;
        const float slow = s.slowEnvelope;
        advanceDetector(s, 0.0f, 0.0f);
        ++n;
        if (s.fastEnvelope == fast && s.slowEnvelope == slow) break;
    }
    s.windowCount = static_cast<std::int32_t>((static_cast<std::uint32_t>(s.windowCount) + (frames - n)) %
                                              static_cast<std::uint32_t>(s.windowLength));
    // The resting envelopes' quotient is exactly 1, whose dB are +0.
    s.targetDb = targetGainDb(0.0f, s.attack, s.sustain);
    s.gainDb = s.targetDb;
}

std::uint32_t shaperSettlingFrames(float speed, double sampleRate) {
    const double framesPerMs = sampleRate / 1000.0;
    const double toFloor = std::log(1000.0); // full scale to 0.001, in time constants
    const double envelopes = (20.0 + 250.0) * envelopeScale(speed) * framesPerMs * toFloor;
    const double gain = 1.0 * framesPerMs * std::log(24.0 / 0.0001);
    return static_cast<std::uint32_t>(2 * windowFrames(sampleRate) + std::ceil(envelopes) + std::ceil(gain));
}

void setShaperSpeed(ShaperState& s, float speed) {
    s.speed = speed;
    computeEnvelopeCoefficients(s);
}

} // namespace ozr
