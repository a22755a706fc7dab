// A hundred Snapter instances fed silence next to a hundred fed the demo loop, through the
// CLAP process call, measured in the same run and given as a ratio ("silence_per_loop"):
// resting instances should cost at most a hundredth of playing ones. Silence comes marked
// constant, as hosts mark it, and unmarked, when the samples are looked at, and marked in a
// host that processes in place, where the silent input already is the output. One more case
// only writes the zeros into the resting instances' outputs, which a host may read whatever
// the constant mask says: the least a resting call with buffers of its own can cost.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterWithoutEditor.h"
#include "tools/snapter-render/DemoLoop.h"

namespace {

constexpr double kRate = 48000.0;
constexpr std::uint32_t kBlock = 512;
constexpr int kInstances = 100;

struct Instance {
    std::unique_ptr<ozr::Snapter> plugin = std::make_unique<ozr::Snapter>(nullptr, ozr::kSnapterWithoutEditor);
    std::vector<float> outL = std::vector<float>(kBlock), outR = std::vector<float>(kBlock);
    Instance() {
        plugin->params().setValue(ozr::kAttack, 60.0);
        plugin->params().setValue(ozr::kSustain, -40.0);
        plugin->params().setValue(ozr::kClip, 1.0);
        plugin->activate(kRate);
    }
    void process(const float* left, const float* right, std::uint64_t inputMask) {
        const float* inputs[2] = {left, right};
        float* outputs[2] = {outL.data(), outR.data()};
        clap_audio_buffer in{};
        in.data32 = const_cast<float**>(inputs);
        in.channel_count = 2;
        in.constant_mask = inputMask;
        clap_audio_buffer out{};
        out.data32 = outputs;
        out.channel_count = 2;
        clap_process data{};
        data.steady_time = -1;
        data.frames_count = kBlock;
        data.audio_inputs = &in;
        data.audio_inputs_count = 1;
        data.audio_outputs = &out;
        data.audio_outputs_count = 1;
        benchmark::DoNotOptimize(plugin->process(&data));
        benchmark::ClobberMemory();
    }
};

enum class Silence { Marked, Unmarked, MarkedInPlace, ZerosOnly };

// Each iteration gives every instance of both groups one block; the two groups' times are
// kept apart.
void BM_HundredInstances(benchmark::State& state, Silence silence) {
    const ozr::render::DemoLoop loop = ozr::render::synthesiseDemoLoop(kRate);
    const std::vector<float> zeros(kBlock, 0.0f);
    std::vector<Instance> playing(kInstances), resting(kInstances);
    using Clock = std::chrono::steady_clock;
    Clock::duration loopTime{}, silenceTime{};
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + kBlock > loop.left.size()) at = 0;
        const Clock::time_point t0 = Clock::now();
        for (Instance& i : playing) i.process(loop.left.data() + at, loop.right.data() + at, 0);
        const Clock::time_point t1 = Clock::now();
        for (Instance& i : resting) {
            if (silence == Silence::ZerosOnly) {
                std::memset(i.outL.data(), 0, sizeof(float) * kBlock);
                std::memset(i.outR.data(), 0, sizeof(float) * kBlock);
                benchmark::ClobberMemory();
            } else if (silence == Silence::MarkedInPlace) {
                i.process(i.outL.data(), i.outR.data(), 3);
            } else {
                i.process(zeros.data(), zeros.data(), silence == Silence::Marked ? 3 : 0);
            }
        }
        silenceTime += Clock::now() - t1;
        loopTime += t1 - t0;
        at += kBlock;
    }
    const auto perCall = [&](Clock::duration d) {
        return std::chrono::duration<double, std::nano>(d).count() / static_cast<double>(state.iterations()) /
               kInstances;
    };
    state.counters["loop_ns_per_call"] = perCall(loopTime);
    state.counters["silence_ns_per_call"] = perCall(silenceTime);
    state.counters["silence_per_loop"] = perCall(silenceTime) / perCall(loopTime);
}

BENCHMARK_CAPTURE(BM_HundredInstances, marked_silence, Silence::Marked)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HundredInstances, unmarked_silence, Silence::Unmarked)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HundredInstances, marked_in_place, Silence::MarkedInPlace)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_HundredInstances, output_zeros_only, Silence::ZerosOnly)->Unit(benchmark::kMillisecond);

} // namespace
