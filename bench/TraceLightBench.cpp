// The live display's traces drawn into their light on the CPU, as one frame of Snapter's
// display (832 x 286 units) full of drum hits does it, at zoom 1 and 2 and with the glow
// off and at its brightest; next to the baseline of one frame's fixed work on the same
// picture: clearing every row and converting every row to the image's bytes. "x_picture" is
// the time per frame over the baseline's at the same zoom; "of_tick" is the share of one
// 16 ms editor tick.
#include <benchmark/benchmark.h>

#include <cmath>
#include <map>
#include <vector>

#include "bench/SecondsPerIteration.h"
#include "kit/widgets/display/GainTrace.h"
#include "kit/widgets/display/TraceLight.h"
#include "kit/widgets/display/WaveformTrace.h"
#include "tests/kit/widgets/display/RingWriter.h"

namespace {

constexpr float kDisplayWidth = 832.0f;
constexpr float kDisplayHeight = 286.0f;
constexpr double kTickSeconds = 0.016;
constexpr float kWhite[3] = {1.0f, 1.0f, 1.0f};

std::map<int, double> pictureSeconds; // per zoom, set by the baseline, which runs first

// Four seconds of hits eight columns apart: a sharp rise, a ringing decay, and the gain
// boosting the attack and cutting the tail, as the shaper does with Attack up, Sustain down.
struct Drums {
    std::unique_ptr<kit::TraceRing> waveformRing = kit::test::columnRing();
    std::unique_ptr<kit::TraceRing> gainRing = kit::test::columnRing();
    kit::ui::WaveformTrace waveform{*waveformRing};
    kit::ui::GainTrace gain{*gainRing, 24.0f};
    Drums() {
        for (int i = 0; i < 1024; ++i) {
            const int t = i % 64;
            const float level = 0.9f * std::exp(-0.08f * static_cast<float>(t)) * (0.6f + 0.4f * std::sin(1.7f * t));
            kit::test::writeEntry(*waveformRing, {-level, level * 0.9f, -1.0});
            const float g = t < 3 ? 9.0f - 3.0f * static_cast<float>(t) : -10.0f * std::exp(-0.05f * static_cast<float>(t - 3));
            kit::test::writeEntry(*gainRing, {g, g, -1.0});
        }
        waveform.advance(1.0 / 60.0);
        gain.advance(1.0 / 60.0);
    }
};

int pixels(float logical, float zoom) { return static_cast<int>(std::lround(logical * zoom)); }

void BM_PictureBaseline(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(0));
    kit::ui::TraceLight light;
    std::vector<unsigned char> bytes;
    const int w = pixels(kDisplayWidth, zoom), h = pixels(kDisplayHeight, zoom);
    kit::ui::resetLight(light, w, h, zoom);
    const double seconds = secondsPerIteration(state, [&] {
        light.firstLit = 0;
        light.endLit = h;
        kit::ui::resetLight(light, w, h, zoom);
        kit::ui::lightPicture(light, nullptr, kWhite, 0, h, bytes);
        benchmark::DoNotOptimize(bytes.data());
    });
    pictureSeconds[static_cast<int>(zoom)] = seconds;
    state.counters["of_tick"] = seconds / kTickSeconds;
}

void BM_DrumsLight(benchmark::State& state) {
    const float zoom = static_cast<float>(state.range(0));
    const float glow = static_cast<float>(state.range(1));
    Drums drums;
    kit::ui::TraceLight light;
    std::vector<unsigned char> bytes;
    const int w = pixels(kDisplayWidth, zoom), h = pixels(kDisplayHeight, zoom);
    const kit::ui::Rect r{0.0f, 0.0f, kDisplayWidth, kDisplayHeight};
    const double seconds = secondsPerIteration(state, [&] {
        kit::ui::resetLight(light, w, h, zoom);
        drums.waveform.lightLive(light, r, glow);
        drums.gain.lightLive(light, r, glow);
        kit::ui::lightPicture(light, nullptr, kWhite, light.firstLit, light.endLit, bytes);
        benchmark::DoNotOptimize(bytes.data());
    });
    if (const auto it = pictureSeconds.find(static_cast<int>(zoom)); it != pictureSeconds.end())
        state.counters["x_picture"] = seconds / it->second;
    state.counters["of_tick"] = seconds / kTickSeconds;
}

} // namespace

BENCHMARK(BM_PictureBaseline)->Arg(1)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DrumsLight)->ArgNames({"zoom", "glow"})->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMicrosecond);
