#include "product/snapter/ShaperState.h"

#include <algorithm>

namespace ozr {
namespace {

// A one-pole coefficient for a time constant in milliseconds.
float onePole(double milliseconds, double sampleRate) {
    return static_cast<float>(1.0 - std::exp(-1000.0 / (milliseconds * sampleRate)));
}

void computeEnvelopeCoefficients(ShaperState& s) {
    const double scale = 0.5 * std::pow(8.0, static_cast<double>(s.speed));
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
    s.windowLength = static_cast<std::int32_t>(std::max(1.0, std::round(sampleRate * 17.0 / 1000.0)));
    computeEnvelopeCoefficients(s);
    clearSignal(s);
    s.clip.coefficient = onePole(20.0, sampleRate);
}

void resetShaper(ShaperState& s, bool clipOn) {
    clearSignal(s);
    settleSmoother(s.clip, clipOn ? 1.0f : 0.0f);
}

void setShaperSpeed(ShaperState& s, float speed) {
    s.speed = speed;
    computeEnvelopeCoefficients(s);
}

} // namespace ozr
