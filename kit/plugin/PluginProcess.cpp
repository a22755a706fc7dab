// kit::Plugin's audio-thread side: the process call and the parameters flush. Neither
// allocates, locks or calls the system.
#include "kit/plugin/HostServices.h"
#include "kit/plugin/BufferSilence.h"
#include "kit/plugin/DenormalGuard.h"
#include "kit/plugin/Plugin.h"
#include "kit/clapapi/EventKinds.h"
#include "kit/plugin/ProcessLoop.h"

#include <cstring>

namespace kit {
namespace {

// Host parameter values go into the set; sub-blocks go to the product, which may rest
// through those of a silent call.
class PluginSink final : public SubBlockSink {
public:
    PluginSink(Plugin& plugin, bool silentInput) : plugin_(plugin), silentInput_(silentInput) {}
    void parameterValue(const clap_event_param_value& ev) override {
        plugin_.params().setValue(ev.param_id, ev.value);
        moved = true;
    }
    void subBlock(ProcessBlock& block) override {
        if (silentInput_ && plugin_.restBlock(block)) {
            // Processed in place, the silent input already is the output.
            for (int c = 0; c < 2; ++c)
                if (block.outputs[c] != block.inputs[c]) std::memset(block.outputs[c], 0, sizeof(float) * block.frames);
        } else {
            plugin_.processBlock(block);
            rested = false;
        }
    }

    bool moved = false;  // a parameter value came in
    bool rested = true;  // every sub-block was taken at rest

private:
    Plugin& plugin_;
    bool silentInput_;
};

} // namespace

clap_process_status Plugin::process(const clap_process* data) {
    if (!data) return CLAP_PROCESS_CONTINUE;
    DenormalGuard ftz;
    edits_.drain(data->out_events);
    // An instrument's silence depends on its notes, not on its input.
    const bool silentInput = mode() == PluginMode::Effect && inputsSilent(*data);
    PluginSink sink(*this, silentInput);
    const ProcessLoopSetup setup{mode(), hasSidechain(), sampleRate_, portLayout().channels, scratch_};
    const bool usable = runSubBlocks(*data, setup, notes_, sink);
    followLatencyChange(data->frames_count);
    if (!usable) passThrough(*data);
    const std::uint32_t tail = tailSamples();
    if (tail != tailTold_.load(std::memory_order_acquire)) askForMainThread();
    // A layout the product never sees says nothing of its silence.
    return quietStatus(*data, usable && silentInput, sink.moved, usable && sink.rested, tail);
}

// The host may stop calling once input and output have been silent for the whole tail and
// the product rests, so that nothing it would compute is lost; until then an effect's output
// becomes quiet once its input is, and the host may stop once it is.
clap_process_status Plugin::quietStatus(const clap_process& data, bool silentInput, bool moved, bool rested,
                                        std::uint32_t tail) {
    bool silentOutput;
    if (rested && data.audio_outputs_count >= 1) {
        markSilent(data.audio_outputs[0]);
        silentOutput = true;
    } else {
        silentOutput = markConstantOutputs(data);
    }
    if (!silentInput || !silentOutput || moved) {
        quietFrames_ = 0;
        return CLAP_PROCESS_CONTINUE;
    }
    quietFrames_ += data.frames_count;
    if (rested && quietFrames_ >= tail) return CLAP_PROCESS_SLEEP;
    return CLAP_PROCESS_CONTINUE_IF_NOT_QUIET;
}

// Called on the audio thread while active, else on the main thread, which may then move the
// edits that waited for room and drain those too.
void Plugin::flushParams(const clap_input_events* in, const clap_output_events* out) {
    PluginSink sink(*this, false);
    const uint32_t n = (in && in->size && in->get) ? in->size(in) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        const clap_event_header* h = in->get(in, i);
        if (!h) continue;
        if (const auto* ev = clap::coreEventAs<clap_event_param_value>(*h, CLAP_EVENT_PARAM_VALUE)) sink.parameterValue(*ev);
    }
    if (active_) edits_.drain(out);
    else edits_.drainWithBacklog(out);
}

void Plugin::askForMainThread() {
    if (!callbackRequested_.exchange(true, std::memory_order_acq_rel)) host::requestCallback(host_);
}

// The new latency belongs to the next activation, where the host hears of it and makes up for
// it; the host is asked once to get there, from the main thread: some hosts ignore a restart
// asked for on the audio thread, or hang in it while rendering offline. Hosts that never
// restart, or only at their next stop, would leave the sound apart from the control: after a
// short wait the product takes the new latency up live, which the host cannot make up for
// until it activates the plug-in again.
void Plugin::followLatencyChange(std::uint32_t frames) {
    const std::uint32_t wanted = latencySamples();
    if (wanted == reportedLatency()) {
        framesWaitedForRestart_ = 0;
        return;
    }
    askForRestartOnce();
    if (!followsLatencyLive()) return;
    framesWaitedForRestart_ += frames;
    if (takeUpNow_.exchange(false, std::memory_order_acq_rel) ||
        static_cast<double>(framesWaitedForRestart_) >= kRestartWaitSeconds * sampleRate_)
        takeUpLatencyLive(wanted, true);
}

// The restart asked for is then no longer needed; a later change asks for one again.
void Plugin::takeUpLatencyLive(std::uint32_t latency, bool playing) {
    changeLatencyLive(latency, playing);
    reportedLatency_.store(latency, std::memory_order_release);
    framesWaitedForRestart_ = 0;
    restartRequested_.store(false, std::memory_order_release);
}

void Plugin::startProcessing() {
    if (followsLatencyLive() && latencySamples() != reportedLatency()) takeUpLatencyLive(latencySamples(), false);
    processing_.store(true, std::memory_order_release);
}

// A host may ask before processing starts, after a state that moves the latency was loaded
// into the active plug-in (Ardour does, reopening a session): the first block takes it up.
// A host that asks while processing runs and a new latency waits compensates from now on with
// what it reads (Ardour, restarting without activating the plug-in again, reads it once): it
// reads the new one, which the audio thread takes up after its next block, without waiting
// for a restart.
std::uint32_t Plugin::announcedLatency() const {
    if (!followsLatencyLive()) return reportedLatency();
    const std::uint32_t wanted = latencySamples();
    if (processing_.load(std::memory_order_acquire) && wanted != reportedLatency())
        takeUpNow_.store(true, std::memory_order_release);
    return wanted;
}

void Plugin::askForRestartOnce() {
    if (host_ && !restartRequested_.exchange(true, std::memory_order_acq_rel)) {
        restartWanted_.store(true, std::memory_order_release);
        askForMainThread();
    }
}

void Plugin::noteLatencyChange() {
    if (active_ && latencySamples() != reportedLatency()) askForRestartOnce();
    if (active_) reportTailChange();
}

// Only from the host's on_main_thread, where nothing of ours is below: hosts may restart the
// plug-in (and destroy its editor) before request_restart returns.
void Plugin::requestWantedRestart() {
    noteLatencyChange();
    if (restartWanted_.exchange(false, std::memory_order_acq_rel)) host::requestRestart(host_);
}

void Plugin::reportTailChange() {
    const std::uint32_t tail = tailSamples();
    if (tail != tailTold_.exchange(tail, std::memory_order_acq_rel)) host::tailChanged(host_);
}

void Plugin::onMainThread() {
    callbackRequested_.store(false, std::memory_order_release);
    reportTailChange();
    requestWantedRestart();
    edits_.moveBacklog();
}

} // namespace kit
