#pragma once
// Drives ozr::Snapter's hooks directly, without a host, on whole signals.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "kit/plugin/TraceRing.h"
#include "product/snapter/Snapter.h"
#include "product/snapter/SnapterParams.h"
#include "product/snapter/SnapterWithoutEditor.h"

namespace ozr::test {

struct Stereo {
    std::vector<float> left, right;
    explicit Stereo(std::size_t frames = 0) : left(frames, 0.0f), right(frames, 0.0f) {}
    std::size_t frames() const { return left.size(); }
};

class Shaper {
public:
    Shaper() : plugin_(std::make_unique<Snapter>(nullptr, kSnapterWithoutEditor)) {}

    Snapter& plugin() { return *plugin_; }
    void set(std::uint32_t id, double value) { plugin_->params().setValue(id, value); }
    bool activate(double sampleRate) { return plugin_->activate(sampleRate); }

    // Processes frames [first, first + count) of `in` into `out`, in calls of `block`.
    void run(const Stereo& in, Stereo& out, std::uint32_t block, std::size_t first = 0, std::size_t count = SIZE_MAX,
             bool playing = false, double tempo = 120.0) {
        const std::size_t end = count == SIZE_MAX ? in.frames() : first + count;
        for (std::size_t f = first; f < end; f += block) {
            kit::ProcessBlock b;
            b.inputs[0] = in.left.data() + f;
            b.inputs[1] = in.right.data() + f;
            b.outputs[0] = out.left.data() + f;
            b.outputs[1] = out.right.data() + f;
            b.frames = static_cast<std::uint32_t>(std::min<std::size_t>(block, end - f));
            b.playing = playing;
            b.tempo = tempo;
            b.beatPosition = static_cast<double>(f) * tempo / (60.0 * plugin_->sampleRate());
            plugin_->processBlock(b);
        }
    }

    Stereo process(const Stereo& in, std::uint32_t block = 512) {
        Stereo out(in.frames());
        run(in, out, block);
        return out;
    }

private:
    std::unique_ptr<Snapter> plugin_;
};

// Every entry of a ring from the reader's position on.
inline std::vector<kit::TraceEntry> readAll(const kit::TraceRing& ring, std::uint64_t& position) {
    std::vector<kit::TraceEntry> out;
    kit::readTrace(ring, position, [&](std::uint64_t, const kit::TraceEntry& e) { out.push_back(e); });
    return out;
}

// A drum-like test signal: decaying noise bursts over a quiet tone, some above 0 dBFS.
Stereo drumHits(std::size_t frames, double sampleRate, float peak = 1.2f);

} // namespace ozr::test
