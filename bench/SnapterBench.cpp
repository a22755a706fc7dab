// Throughput of the shaper's processBlock at 48 kHz stereo, per instance, next to a plain
// copy of the same buffers and to the shaper's earlier per-frame processing (the reference
// the tests compare against), all measured in the same run. The "x_realtime" counter is
// seconds of audio processed per second of wall-clock time.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/plugin/DenormalGuard.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterWithoutEditor.h"
#include "tests/snapter/unit/ReferenceShaper.h"

namespace {

constexpr double kRate = 48000.0;
constexpr std::size_t kLoopFrames = 48000 * 2;

// Two seconds of a drum-like signal: decaying noise hits on every eighth note at 120 BPM
// over a held bass tone, peaking near 0 dBFS so the raised attacks reach the clipper.
// Scaled by 1e-39 every sample is subnormal (or zero), as in the tail of a fade-out that a
// host passes on unflushed.
struct Signal {
    std::vector<float> left = std::vector<float>(kLoopFrames);
    std::vector<float> right = std::vector<float>(kLoopFrames);
    explicit Signal(float scale) {
        std::uint32_t noise = 1;
        for (std::size_t i = 0; i < kLoopFrames; ++i) {
            noise = noise * 1664525u + 1013904223u;
            const float white = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
            const double t = static_cast<double>(i % 12000) / kRate;
            const float hit = 0.8f * static_cast<float>(std::exp(-t / 0.05));
            const float bass = 0.2f * static_cast<float>(std::sin(2.0 * M_PI * 55.0 * static_cast<double>(i) / kRate));
            left[i] = (hit * white + bass) * scale;
            right[i] = (hit * white * 0.9f + bass) * scale;
        }
    }
};

const Signal& signal() {
    static const Signal s(1.0f);
    return s;
}

const Signal& subnormalSignal() {
    static const Signal s(1e-39f);
    return s;
}

// The settings measured: Attack 60, Sustain -40 and Clip on; then also Lookahead on and Mix 50.
struct Setting {
    bool lookahead;
    double mix;
};
constexpr Setting kClip{false, 100.0};
constexpr Setting kLookaheadMix{true, 50.0};

void reportRealtime(benchmark::State& state, std::uint32_t frames) {
    state.counters["x_realtime"] =
        benchmark::Counter(static_cast<double>(frames) / kRate, benchmark::Counter::kIsIterationInvariantRate);
}

// Runs `process` on consecutive blocks of the loop, wrapping at its end.
template <class Process>
void runBlocks(benchmark::State& state, const Signal& in, Process&& process) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    std::vector<float> outL(frames), outR(frames);
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + frames > kLoopFrames) at = 0;
        kit::ProcessBlock block;
        block.inputs[0] = in.left.data() + at;
        block.inputs[1] = in.right.data() + at;
        block.outputs[0] = outL.data();
        block.outputs[1] = outR.data();
        block.frames = frames;
        process(block);
        benchmark::DoNotOptimize(outL.data());
        benchmark::ClobberMemory();
        at += frames;
    }
    reportRealtime(state, frames);
}

std::unique_ptr<ozr::Snapter> makeSnapter(const Setting& setting) {
    auto plugin = std::make_unique<ozr::Snapter>(nullptr, ozr::kSnapterWithoutEditor);
    plugin->params().setValue(ozr::kAttack, 60.0);
    plugin->params().setValue(ozr::kSustain, -40.0);
    plugin->params().setValue(ozr::kClip, 1.0);
    plugin->params().setValue(ozr::kMix, setting.mix);
    plugin->params().setValue(ozr::kLookahead, setting.lookahead ? 1.0 : 0.0);
    plugin->activate(kRate);
    return plugin;
}

// The product's processBlock, with denormals flushed as the process call does.
void BM_Shaper(benchmark::State& state, Setting setting) {
    auto plugin = makeSnapter(setting);
    kit::DenormalGuard ftz;
    runBlocks(state, signal(), [&](kit::ProcessBlock& block) { plugin->processBlock(block); });
}

// The clip setting with the host's buffers and the stack moved about, one placement per
// argument: the inputs at the start of a page, the outputs `place` cache lines into theirs
// (and a float further for odd places, as a host may hand over buffers aligned to no more),
// and the shaper's stack frames `place` cache lines deeper. Every placement should run as
// fast as BM_Shaper/clip: the chunk streams keep clear of whatever the host hands over.
void BM_ShaperPlaced(benchmark::State& state) {
    const auto place = static_cast<std::size_t>(state.range(0));
    constexpr std::uint32_t kFrames = 512;
    constexpr std::size_t kPage = 4096 / sizeof(float);
    const auto pages = [](std::size_t floats) { return (floats + kPage - 1) / kPage * kPage; };
    std::vector<float> arena(kPage + 2 * pages(kLoopFrames) + 2 * pages(kPage + kFrames + 1));
    const auto address = reinterpret_cast<std::uintptr_t>(arena.data());
    float* const base = arena.data() + (kPage - address / sizeof(float) % kPage) % kPage;
    float* const inL = base;
    float* const inR = inL + pages(kLoopFrames);
    const std::size_t shift = place * (64 / sizeof(float)) + (place & 1);
    float* const outL = inR + pages(kLoopFrames) + shift;
    float* const outR = outL + pages(kPage + kFrames + 1);
    std::copy(signal().left.begin(), signal().left.end(), inL);
    std::copy(signal().right.begin(), signal().right.end(), inR);

    auto plugin = makeSnapter(kClip);
    kit::DenormalGuard ftz;
    void* deeper = __builtin_alloca(place * 64 + 16); // for the whole loop
    benchmark::DoNotOptimize(deeper);
    std::size_t at = 0;
    for (auto _ : state) {
        if (at + kFrames > kLoopFrames) at = 0;
        kit::ProcessBlock block;
        block.inputs[0] = inL + at;
        block.inputs[1] = inR + at;
        block.outputs[0] = outL;
        block.outputs[1] = outR;
        block.frames = kFrames;
        plugin->processBlock(block);
        benchmark::DoNotOptimize(outL);
        benchmark::ClobberMemory();
        at += kFrames;
    }
    reportRealtime(state, kFrames);
}

// The clip setting with the plug-in object itself placed `place` cache lines into a page.
void BM_ShaperObjectPlaced(benchmark::State& state) {
    const auto place = static_cast<std::size_t>(state.range(1));
    constexpr std::size_t kPageBytes = 4096;
    std::vector<unsigned char> arena(sizeof(ozr::Snapter) + 2 * kPageBytes);
    const auto address = reinterpret_cast<std::uintptr_t>(arena.data());
    unsigned char* const at = arena.data() + (kPageBytes - address % kPageBytes) % kPageBytes + place * 64;
    auto* plugin = new (at) ozr::Snapter(nullptr, ozr::kSnapterWithoutEditor);
    plugin->params().setValue(ozr::kAttack, 60.0);
    plugin->params().setValue(ozr::kSustain, -40.0);
    plugin->params().setValue(ozr::kClip, 1.0);
    plugin->activate(kRate);
    {
        kit::DenormalGuard ftz;
        runBlocks(state, signal(), [&](kit::ProcessBlock& block) { plugin->processBlock(block); });
    }
    plugin->~Snapter();
}

// The same settings through the earlier per-frame processing.
void BM_Reference(benchmark::State& state, Setting setting) {
    auto shaper = std::make_unique<ozr::reference::ReferenceShaper>();
    shaper->settings.attack = 60.0;
    shaper->settings.sustain = -40.0;
    shaper->settings.clip = 1.0;
    shaper->settings.mix = setting.mix;
    shaper->prepare(kRate, setting.lookahead);
    kit::DenormalGuard ftz;
    runBlocks(state, signal(), [&](kit::ProcessBlock& block) { shaper->processBlock(block); });
}

// The whole CLAP process call, which sets the floating-point mode itself: on the ordinary
// loop and on the same loop made subnormal, which must cost no more.
void BM_ProcessCall(benchmark::State& state, bool subnormal) {
    auto plugin = makeSnapter(kClip);
    runBlocks(state, subnormal ? subnormalSignal() : signal(), [&](kit::ProcessBlock& block) {
        const float* inputs[2] = {block.inputs[0], block.inputs[1]};
        clap_audio_buffer in{};
        in.data32 = const_cast<float**>(inputs);
        in.channel_count = 2;
        clap_audio_buffer out{};
        out.data32 = block.outputs;
        out.channel_count = 2;
        clap_process data{};
        data.steady_time = -1;
        data.frames_count = block.frames;
        data.audio_inputs = &in;
        data.audio_inputs_count = 1;
        data.audio_outputs = &out;
        data.audio_outputs_count = 1;
        plugin->process(&data);
    });
}

void BM_CopyBaseline(benchmark::State& state) {
    runBlocks(state, signal(), [](kit::ProcessBlock& block) {
        std::memcpy(block.outputs[0], block.inputs[0], sizeof(float) * block.frames);
        std::memcpy(block.outputs[1], block.inputs[1], sizeof(float) * block.frames);
    });
}

BENCHMARK(BM_CopyBaseline)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Shaper, clip, kClip)->Arg(64)->Arg(512)->Arg(4096);
BENCHMARK_CAPTURE(BM_Reference, clip, kClip)->Arg(512);
BENCHMARK(BM_ShaperPlaced)->DenseRange(0, 63);
BENCHMARK(BM_ShaperObjectPlaced)->ArgsProduct({{512}, benchmark::CreateDenseRange(0, 63, 1)});
BENCHMARK_CAPTURE(BM_Shaper, lookahead_mix, kLookaheadMix)->Arg(512);
BENCHMARK_CAPTURE(BM_Reference, lookahead_mix, kLookaheadMix)->Arg(512);
BENCHMARK_CAPTURE(BM_ProcessCall, normal, false)->Arg(512);
BENCHMARK_CAPTURE(BM_ProcessCall, subnormal, true)->Arg(512);

} // namespace

BENCHMARK_MAIN();
