#pragma once
#include <atomic>
#include <cstdint>
#include <vector>

#include "kit/vst3/ParamTable.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The host's bypass as a VST3 parameter of the adapter's own, offered when the plug-in
// declares none: hosts that find one switch it instead of cutting the plug-in out, so the
// track keeps the delay they compensate. The plug-in never hears of it and keeps processing
// (its state, latency and display stay as they were, and switching back is click-free); the
// output crossfades to the dry input delayed by the latency the adapter last reported. The
// host keeps the value: it is in no state of the plug-in's.
class BypassPath {
public:
    // High, so that it stays clear of the plug-in's own ids; the next free one below it when
    // the plug-in has taken it. Hosts keep it in their automation: it never changes.
    static constexpr Steinberg::Vst::ParamID kPreferredId = 0x7FFF0000;
    // Long enough to be click-free, short enough to follow a bypass automated on a beat.
    static constexpr double kFadeSeconds = 0.005;
    // Room beyond the latency at activation, for a plug-in that reports a larger one later
    // without a restart (the host reads it then): most lookaheads fit.
    static constexpr double kSpareDelaySeconds = 0.02;
    // A latency at activation beyond this (about 20 s) is taken as this much.
    static constexpr uint32_t kLongestDelay = 1u << 20;
    // The longest block the dry path takes whole; of a longer one only this much is bypassed
    // (about 5 s at 48 kHz: longer blocks are offline renders with a bypass set beforehand).
    static constexpr Steinberg::int32 kLongestBlock = 1 << 18;

    BypassPath();

    // Main thread, at load: offered unless the table holds a bypass parameter of its own.
    void load(const ParamTable& table);
    bool offered() const { return offered_; }
    bool owns(Steinberg::Vst::ParamID id) const { return offered_ && id == entry_.info.id; }
    // As a stepped CLAP parameter of two steps, so the table's conversions apply.
    const ParamEntry& entry() const { return entry_; }

    // Any thread: the controller's value, normalised; the host's changes in process set it too.
    double value() const { return value_.load(std::memory_order_relaxed); }
    void setValue(double normalized) { value_.store(normalized, std::memory_order_relaxed); }
    // Main thread: the value a loaded state holds; the audio path switches to it (with its
    // crossfade) at its next call.
    void restore(bool on) {
        setValue(on ? 1.0 : 0.0);
        restored_.store(true, std::memory_order_release);
    }
    // Any thread: the latency the host was told. The dry path follows it, clamped to the room
    // prepare made.
    void setLatency(uint32_t frames) { latency_.store(frames, std::memory_order_relaxed); }

    // Main thread, while inactive: delay lines for these input buses (channels of each) and
    // the switch in its resting position from the controller's value. May throw bad_alloc.
    void prepare(const std::vector<uint32_t>& inputChannels, uint32_t latency, double sampleRate,
                 Steinberg::int32 maxBlock);

    // Audio thread, no allocation. capture before the plug-in processes, since its output may
    // overwrite the input in place; apply after, crossfading from each point of the host's
    // bypass changes on, at its frame.
    void capture(const Steinberg::Vst::ProcessData& data);
    void apply(Steinberg::Vst::ProcessData& data);

private:
    // The input channel delayed as output channel c of bus `bus` hears it, null for none.
    const float* ringFor(Steinberg::int32 bus, Steinberg::int32 c) const;
    // Frames [from, from + count) of the delayed input of a ring into out.
    void readDry(const float* ring, Steinberg::int32 from, Steinberg::int32 count, float* out) const;
    // Frames [from, from + count) of every output; the fade moves on by count when fading.
    void mix(Steinberg::Vst::ProcessData& data, Steinberg::int32 from, Steinberg::int32 count, bool fading);

    ParamEntry entry_;
    bool offered_ = false;
    std::atomic<double> value_{0.0};
    std::atomic<uint32_t> latency_{0};
    std::atomic<bool> restored_{false};

    // Audio thread while active; set by prepare.
    std::vector<float> rings_;            // one ring of capacity_ frames per input channel
    std::vector<std::size_t> busRing_;    // index of each input bus's first ring
    std::vector<uint32_t> busChannels_;   // channels of each input bus
    Steinberg::int32 capacity_ = 0;
    Steinberg::int32 maxDelay_ = 0;
    Steinberg::int32 fadeFrames_ = 1;
    Steinberg::int32 fade_ = 0;          // 0 the plug-in's output .. fadeFrames_ the dry input
    bool bypassed_ = false;
    Steinberg::int32 writePos_ = 0;      // ring position of the next frame captured
    Steinberg::int32 blockStart_ = 0;    // ring position of the call's first frame
    Steinberg::int32 delay_ = 0;         // of the call under way
};

} // namespace kit::vst3
