#pragma once
// The shaper's signal path as it was before its processing was rewritten for speed: the
// per-frame arithmetic with the library's log10 and exp, kept unchanged so that the tests
// can hold the faster processing to it and the benchmark can time both in one run. Not
// part of the product.
#include <cstdint>
#include <vector>

#include "kit/plugin/ProcessBlock.h"
#include "kit/plugin/TraceRing.h"

namespace ozr::reference {

// The control values as the host sets them (percent, switches 0 or 1).
struct Settings {
    double attack = 0.0;
    double sustain = 0.0;
    double speed = 33.0;
    double clip = 0.0;
    double mix = 100.0;
    double delta = 0.0;
};

class ReferenceShaper {
public:
    // An activation at this sample rate; `lookahead` is whether Lookahead was on then.
    void prepare(double sampleRate, bool lookahead);
    void reset();
    // Reads `settings` once, as the product reads its parameters once per block.
    void processBlock(kit::ProcessBlock& block);

    Settings settings;
    kit::TraceRing waveformRing;
    kit::TraceRing gainRing;

private:
    struct Smoother {
        float coefficient = 1.0f;
        float current = 0.0f;
        float target = 0.0f;
    };
    struct State {
        float gainCoefficient = 1.0f;
        float gainDb = 0.0f;
        float targetDb = 0.0f;
        double sampleRate = 48000.0;
        float attack = 0.0f;
        float sustain = 0.0f;
        float speed = 1.0f / 3.0f;
        float fastEnvelope = 0.0f;
        float slowEnvelope = 0.0f;
        float windowPeak = 0.0f;
        float heldPeak = 0.0f;
        std::int32_t windowCount = 0;
        std::int32_t windowLength = 1;
        float fastRise = 1.0f;
        float fastFall = 1.0f;
        float slowRise = 1.0f;
        float slowFall = 1.0f;
        Smoother clip{1.0f, 0.0f, 0.0f};
    };

    static float stepSmoother(Smoother& s);
    static void setSpeed(State& s, float speed);
    static float advanceDetector(State& s, float left, float right);
    static float advanceGain(State& s, float ratioDb);

    State shaper_;
    Smoother mix_{1.0f, 0.0f, 0.0f};
    Smoother dry_{1.0f, 0.0f, 0.0f};
    std::vector<float> left_ = std::vector<float>(1, 0.0f);
    std::vector<float> right_ = std::vector<float>(1, 0.0f);
    std::uint32_t delay_ = 0;
    std::uint64_t position_ = 0;
};

} // namespace ozr::reference
