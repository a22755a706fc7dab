#include "tools/snapter-render/DemoLoop.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ozr::render {
namespace {

constexpr double kTwoPi = 6.283185307179586;
constexpr double kBeats = 8.0;   // two bars of 4/4
constexpr double kTempo = 120.0;

// A fixed noise source, so the loop is the same at every run.
struct Noise {
    std::uint32_t state = 0x9E3779B9u;
    float next() {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return static_cast<float>(state) / 2147483648.0f - 1.0f;
    }
};

struct Voice {
    double beat;  // where the hit starts
    int kind;     // 0 kick, 1 snare, 2 closed hat, 3 open hat
};

// Adds one hit, starting at frame `start`, to both channels; the hats are panned apart.
void addHit(DemoLoop& loop, std::size_t start, int kind, Noise& noise) {
    const double sr = loop.sampleRate;
    const std::size_t length = std::min(loop.left.size() - start, static_cast<std::size_t>(sr * 0.6));
    double phase = 0.0;
    float previous = 0.0f;
    const float pan = kind == 2 ? 0.35f : (kind == 3 ? -0.3f : 0.0f);
    const float gl = 1.0f - std::max(0.0f, pan);
    const float gr = 1.0f + std::min(0.0f, pan);
    for (std::size_t i = 0; i < length; ++i) {
        const double t = static_cast<double>(i) / sr;
        float v = 0.0f;
        switch (kind) {
        case 0: { // a falling sine with a click
            const double f = 48.0 + 110.0 * std::exp(-t / 0.035);
            phase += kTwoPi * f / sr;
            v = 0.85f * static_cast<float>(std::sin(phase) * std::exp(-t / 0.28));
            if (t < 0.002) v += 0.3f * noise.next() * static_cast<float>(1.0 - t / 0.002);
            break;
        }
        case 1: { // noise over a short tone
            phase += kTwoPi * 190.0 / sr;
            v = 0.45f * noise.next() * static_cast<float>(std::exp(-t / 0.09)) +
                0.35f * static_cast<float>(std::sin(phase) * std::exp(-t / 0.05));
            break;
        }
        default: { // high-passed noise
            const float white = noise.next();
            const float high = white - previous;
            previous = white;
            const double decay = kind == 2 ? 0.025 : 0.18;
            v = 0.22f * high * static_cast<float>(std::exp(-t / decay));
            break;
        }
        }
        loop.left[start + i] += v * gl;
        loop.right[start + i] += v * gr;
    }
}

} // namespace

DemoLoop synthesiseDemoLoop(double sampleRate) {
    DemoLoop loop;
    loop.sampleRate = sampleRate;
    const double framesPerBeat = sampleRate * 60.0 / kTempo;
    const auto frames = static_cast<std::size_t>(std::llround(framesPerBeat * kBeats));
    loop.left.assign(frames, 0.0f);
    loop.right.assign(frames, 0.0f);

    // The bass: A1 with a few harmonics, faded in and out over 20 ms.
    for (std::size_t i = 0; i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        const double fade = std::min({1.0, t / 0.02, static_cast<double>(frames - i) / (sampleRate * 0.02)});
        const double w = kTwoPi * 55.0 * t;
        const auto v = static_cast<float>(0.16 * fade * (std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w)));
        loop.left[i] += v;
        loop.right[i] += v;
    }

    std::vector<Voice> voices;
    for (double b = 0.0; b < kBeats; b += 0.5) voices.push_back({b, (b == 3.5 || b == 7.5) ? 3 : 2});
    for (double b : {0.0, 2.0, 2.75, 4.0, 6.0, 6.5}) voices.push_back({b, 0});
    for (double b : {1.0, 3.0, 5.0, 7.0, 7.75}) voices.push_back({b, 1});
    Noise noise;
    for (const Voice& v : voices)
        addHit(loop, static_cast<std::size_t>(std::llround(v.beat * framesPerBeat)), v.kind, noise);

    // Peak at -6 dBFS, leaving room for raised attacks.
    float peak = 0.0f;
    for (std::size_t i = 0; i < frames; ++i) peak = std::max({peak, std::fabs(loop.left[i]), std::fabs(loop.right[i])});
    const float scale = peak > 0.0f ? 0.5f / peak : 1.0f;
    for (std::size_t i = 0; i < frames; ++i) {
        loop.left[i] *= scale;
        loop.right[i] *= scale;
    }
    return loop;
}

} // namespace ozr::render
