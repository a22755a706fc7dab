#pragma once
#include <atomic>
#include <cstdint>

#include "kit/plugin/Plugin.h"
#include "kit/plugin/TraceRing.h"
#include "product/snapter/ChunkStreams.h"
#include "product/snapter/DelayLine.h"
#include "product/snapter/ShaperState.h"
#include "product/snapter/Smoother.h"

namespace ozr {

// The transient shaper.
class Snapter final : public kit::Plugin {
public:
    Snapter(const clap_host* host, const kit::ProductDefinition& product);

    void prepare(double sampleRate) override;
    void reset() override;
    void processBlock(kit::ProcessBlock& block) override;
    std::uint32_t latencySamples() const override;
    bool followsLatencyLive() const override { return true; }
    void changeLatencyLive(std::uint32_t frames, bool playing) override;
    // The lookahead delay and the shaper's settling at the current Speed.
    std::uint32_t tailSamples() const override;
    bool restBlock(kit::ProcessBlock& block) override;
    kit::Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    kit::Size minimumEditorSize() const override { return {880.0f, 520.0f}; }
    bool isResizable() const override { return true; }
    std::string_view helpText() const override;

    // The display feeds, for the editor's traces (read them with kit::readTrace): the mono
    // sound to which the gain is applied, and the applied gain in dB.
    const kit::TraceRing& waveformRing() const { return waveformRing_; }
    const kit::TraceRing& gainRing() const { return gainRing_; }

private:
    // The setting's values for the block about to be processed.
    void takeParameters();
    // Whether processing silence would write only zeros: the delay line holds only +0, no
    // delay change fades, the shaper rests and the output's smoothers are settled.
    bool restsInSilence();

    kit::TraceRing waveformRing_;
    kit::TraceRing gainRing_;
    ShaperState shaper_;
    Smoother mix_{1.0f, 0.0f, 0.0f};
    Smoother dry_{1.0f, 0.0f, 0.0f};
    DelayLine left_;
    DelayLine right_;
    std::uint32_t delay_ = 0;
    // A delay changed live fades over from the one before it.
    std::uint32_t fadeFrom_ = 0;
    std::uint32_t fadeLeft_ = 0;
    std::uint32_t fadeLength_ = 1;
    std::uint64_t position_ = 0;
    // The delay line was found to hold only +0 and has since taken only silence.
    bool lineSilent_ = false;
    // The shaper's settling for the Speed it was last worked out at, in one word (the
    // speed's bits high, the frames low) so that any thread reads the pair whole: the tail
    // is asked for at every process call, the Speed seldom moves. No speed has the bits of
    // kNoSpeed.
    static constexpr std::uint64_t kNoSpeed = 0xffffffffull << 32;
    mutable std::atomic<std::uint64_t> settling_{kNoSpeed};
    // Last, so that what a resting block reads lies together before it.
    ChunkBlock chunks_;
};

} // namespace ozr
