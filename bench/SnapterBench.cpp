// Throughput of the shaper's processBlock at 48 kHz stereo, per instance, next to a plain
// copy of the same buffers measured in the same run. The "x_realtime" counter is seconds
// of audio processed per second of wall-clock time.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/plugin/DenormalGuard.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterDescriptor.h"
#include "product/snapter/SnapterParams.h"

namespace {

constexpr double kRate = 48000.0;
constexpr std::size_t kLoopFrames = 48000 * 2;

// Two seconds of a drum-like signal: decaying noise hits on every eighth note at 120 BPM
// over a held bass tone, peaking near 0 dBFS so the raised attacks reach the clipper.
struct Signal {
    std::vector<float> left = std::vector<float>(kLoopFrames);
    std::vector<float> right = std::vector<float>(kLoopFrames);
    Signal() {
        std::uint32_t noise = 1;
        for (std::size_t i = 0; i < kLoopFrames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
            const double t = static_cast<double>(i % 12000) / kRate;
            const float hit = 0.8f * static_cast<float>(std::exp(-t / 0.05));
            const float bass = 0.2f * static_cast<float>(std::sin(2.0 * M_PI * 55.0 * static_cast<double>(i) / kRate));
            left[i] = hit * white + bass;
            right[i] = hit * white * 0.9f + bass;
        }
    }
};

const Signal& signal() {
    static const Signal s;
    return s;
}

void reportRealtime(benchmark::State& state, std::uint32_t frames) {
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Shaper(benchmark::State& state) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    auto plugin = std::make_unique<ozr::Snapter>(nullptr, &ozr::kSnapterDescriptor);
    plugin->params().setValue(ozr::kAttack, 60.0);
    plugin->params().setValue(ozr::kSustain, -40.0);
    plugin->params().setValue(ozr::kClip, 1.0);
    plugin->activate(kRate);
    std::vector<float> outL(frames), outR(frames);
    const Signal& in = signal();
    std::size_t at = 0;
    kit::DenormalGuard ftz;
    for (auto _ : state) {
        if (at + frames > kLoopFrames) at = 0;
        kit::ProcessBlock block;
        block.inputs[0] = in.left.data() + at;
        block.inputs[1] = in.right.data() + at;
        block.outputs[0] = outL.data();
        block.outputs[1] = outR.data();
        block.frames = frames;
        plugin->processBlock(block);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
        at += frames;
    }
    reportRealtime(state, frames);
}

void BM_CopyBaseline(benchmark::State& state) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    std::vector<float> outL(frames), outR(frames);
    const Signal& in = signal();
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + frames > kLoopFrames) at = 0;
        std::memcpy(outL.data(), in.left.data() + at, sizeof(float) * frames);
        std::memcpy(outR.data(), in.right.data() + at, sizeof(float) * frames);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
        at += frames;
    }
    reportRealtime(state, frames);
}

BENCHMARK(BM_CopyBaseline)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK(BM_Shaper)->Arg(64)->Arg(512)->Arg(4096);

} // namespace

BENCHMARK_MAIN();
