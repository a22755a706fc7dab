#pragma once
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/history/Snapshot.h"
#include "kit/plugin/ChangeHistory.h"
#include "kit/plugin/EditorFrame.h"
#include "kit/plugin/Presets.h"
#include "kit/params/ParamSet.h"
#include "kit/plugin/Editor.h"
#ifdef KIT_CHECK_HOST
#include "kit/plugin/HostCallState.h"
#endif
#include "kit/plugin/NoteQueue.h"
#include "kit/plugin/ParameterActivity.h"
#include "kit/plugin/EditorPorts.h"
#include "kit/plugin/ParameterEdits.h"
#include "kit/plugin/PluginMode.h"
#include "kit/plugin/PortLayout.h"
#include "kit/plugin/ProcessBlock.h"
#include "kit/plugin/ProcessLoop.h"
#include "kit/plugin/ProductDefinition.h"
#include "kit/plugin/Size.h"
#include "kit/presets/FactoryPreset.h"
#include "kit/presets/PresetEntry.h"
#include "kit/presets/PresetStore.h"
#include "kit/state/EditorSettings.h"
#include "kit/state/StateLists.h"

namespace kit {

namespace ui {
class WidgetRoot;
}

// The framework's plug-in object. A product derives from it, hands it its definition (the
// descriptor, the parameter table, the brand, the mode and the editor part) and overrides the
// hooks below; the host only ever sees the embedded clap_plugin record.
// Its operations live in one file per concern: the record and its extensions
// (PluginRecord.cpp), the process call (PluginProcess.cpp), the state text
// (PluginState.cpp) and the editor window's lifetime (PluginEditor.cpp). Its parts own their
// data: the editor's parameter edits on their way to the host (ParameterEdits), undo/redo
// and A/B (ChangeHistory), presets with Dice and Mutate (Presets), the editor's settings with
// its zoom, size and window (EditorFrame).
// The editor reaches it through narrow ports (EditorPorts): the plug-in answers the look port
// itself, the parts the others.
//
// Threads: construction, destruction, activation, the parameter info and text calls and
// every editor-side operation run on the main thread; process, reset and flush (while
// active) on the audio thread.
class Plugin : public LookPort,
               public ParameterEdits::Owner,
               public ChangeHistory::Setting,
               public Presets::Setting,
               public EditorFrame::Product {
public:
    Plugin(const clap_host* host, const ProductDefinition& product);
    Plugin(const Plugin&) = delete;
    Plugin& operator=(const Plugin&) = delete;

    // Product hooks, in slot order.
    virtual ~Plugin();
    virtual void prepare(double sampleRate) = 0;
    virtual void reset();
    virtual void processBlock(ProcessBlock& block) = 0;
    Size defaultEditorSize() const override = 0;
    // The product's widgets; by default the definition's layout places them.
    void buildEditor(ui::WidgetRoot& root) override;
    bool isResizable() const override;
    Size minimumEditorSize() const override;
    virtual std::uint32_t latencySamples() const;
    // Whether the product can take up a new latency without a new activation; without, a
    // new latency waits for the next activation.
    virtual bool followsLatencyLive() const;
    // Audio thread, where it can: the product starts delaying by `frames` now. Called when
    // the host's restart has not come in time (`playing`: the sound should move over
    // smoothly), and when processing starts (nothing plays yet).
    virtual void changeLatencyLive(std::uint32_t frames, bool playing);
    // How many frames after the input falls silent the product's output and state take to
    // become what silence gives, from the current setting and sample rate (any thread).
    virtual std::uint32_t tailSamples() const;
    // Audio thread: the block's input is all zero. A product that can tell its processing of
    // the block would write only zeros takes the block here instead, more cheaply, and leaves
    // itself exactly where that processing would, so that sound after the silence comes out
    // the same to the bit. Returns whether it did; the outputs are then zeroed for it.
    virtual bool restBlock(ProcessBlock& block);
    std::int32_t editorLayoutKey() const override;
    virtual void saveExtraNumbers(NumberList& numbers) const;
    virtual void loadExtraNumbers(const NumberList& numbers);
    std::string_view helpText() const override;
    virtual bool hasSidechain() const;
    const ParameterActivity* parameterActivity() const override;
    virtual void saveTexts(TextList& texts) const;
    virtual void loadTexts(const TextList& texts);
    std::span<const FactoryPreset> factoryPresets() const override;
    bool hasDice() const override;
    void dice(std::uint32_t seed) override;
    void mutate(std::uint32_t seed) override;
    ParamSpec displaySpec(const ParamSpec& spec) const override;

    const clap_plugin* clapPlugin() const { return &clap_; }
    // The object behind a record handed out by clapPlugin(); null for anything else.
    static Plugin* fromClap(const clap_plugin* plugin);
#ifdef KIT_CHECK_HOST
    // What the binding's checks of the host's calls keep (only the builds with the checks).
    HostCallState& hostCalls() { return hostCalls_; }
#endif

    const ProductDefinition& product() const { return product_; }
    const Brand& brand() const override { return product_.brand; }
    PluginMode mode() const { return product_.mode; }

    const clap_host* host() const { return host_; }
    const clap_plugin_descriptor* descriptor() const override { return clap_.desc; }
    ParamSet& params() { return params_; }
    const ParamSet& params() const { return params_; }

    // The editor's parameter edits, gestures and texts, and the host's context menu for a
    // parameter (main thread).
    ParameterEdits& edits() { return edits_; }
    const ParameterEdits& edits() const { return edits_; }

    // The editor window (main thread); without the definition's editor part the plug-in
    // offers no GUI.
    EditorPorts editorPorts() { return {edits_, history_, presets_, frame_, *this}; }
    Editor* editor() const { return frame_.window(); }
    // Builds a new editor window (replacing an open one) and registers the 16 ms timer.
    bool createEditor();
    // Unregisters the timer and deletes the editor window; safe without one.
    void closeEditor();
    // The editor's settings, zoom and size, and the open window.
    EditorFrame& editorFrame() { return frame_; }
    const EditorFrame& editorFrame() const { return frame_; }

    // The state text (main thread). Loading resets the history and the A/B slots.
    std::string saveState() const;
    bool loadState(std::string_view text);
    // What a user preset file holds: the parameter lines and the product's texts.
    std::string presetText() const override;

    // Presets, favourites, Dice and Mutate (main thread).
    Presets& presets() { return presets_; }
    const Presets& presets() const { return presets_; }
    // The presets extension's calls.
    bool applyPreset(std::string_view name) { return presets_.applyPreset(name); }
    std::vector<PresetEntry> presetEntries() const { return presets_.presetEntries(); }
    bool presetListingFailed() const { return presets_.presetListingFailed(); }

    // Undo/redo and A/B (main thread).
    ChangeHistory& history() { return history_; }
    const ChangeHistory& history() const { return history_; }
    // The current setting; text values are shared with base, or with the newest undo step.
    Snapshot capture(const Snapshot* base = nullptr) const override;
    // Makes s the current setting; current is the setting being left, for comparison only.
    void restore(const Snapshot& s, const Snapshot& current) override;

    // The main ports' layouts the product offers, the default first, and the one in force.
    std::span<const PortLayout> portLayouts() const { return kit::portLayouts(product_.mono); }
    const PortLayout& portLayout() const;
    // Main thread, while inactive only: the layout with this id is in force from the next
    // activation. False for an id not offered, or while active.
    bool selectPortLayout(clap_id id);

    // CLAP plug-in calls, reached through the record's callbacks. A mono layout's scratch
    // is made here for sub-blocks of up to maxFrames (the products' own tests name none),
    // at most kMonoScratchFrames.
    bool activate(double sampleRate, std::uint32_t maxFrames = 4096);
    void deactivate();
    clap_process_status process(const clap_process* data);
    const void* extension(const char* id) const;
    // The parameters flush: stores the host's value events, then drains the editor's edits.
    void flushParams(const clap_input_events* in, const clap_output_events* out);
    // The host's call on the main thread after the audio thread asked for one: a latency
    // restart is requested from here, and edits that waited for room go on to the host.
    void onMainThread();
    // The editor's 16 ms timer: waiting edits move on, then the editor ticks.
    void onEditorTimer();
    // Audio thread: a latency that changed while the plug-in was not processing is taken up
    // before the first block.
    void startProcessing();
    void stopProcessing() { processing_.store(false, std::memory_order_release); }
    // What the host is told the latency is (main thread). A product that follows a latency
    // live tells the new one, which the next block takes up; one that cannot tells the
    // processing's until it is activated again.
    std::uint32_t announcedLatency() const;
    void setOfflineRender(bool offline) { offline_ = offline; }

    double sampleRate() const { return sampleRate_; }
    // The latency the processing has: set at activation, and where the host's restart did not
    // come, by the audio thread when the product took up a new one live.
    std::uint32_t reportedLatency() const { return reportedLatency_.load(std::memory_order_acquire); }
    // How long a changed latency waits for the host's restart before it is taken up live.
    static constexpr double kRestartWaitSeconds = 0.2;
    // The highest sample rate activate takes (ten times the highest any audio interface
    // runs at); above it, and at zero, negative or not-a-number rates, activation fails.
    static constexpr double kHighestSampleRate = 1e7;
    // The most frames a mono layout's sub-block holds; the scratch is no larger.
    static constexpr std::uint32_t kMonoScratchFrames = 8192;

private:
    void fillRecord();
    // Main thread, at activation: the scratch of the layout in force; false when out of memory.
    bool prepareScratch(std::uint32_t maxFrames);
    void askForMainThread() override;
    // Asks for the host's restart, once between two activations, through the main thread.
    void askForRestartOnce();
    // Audio thread, after each block: a changed latency asks for the host's restart once, and
    // is taken up live if the restart has not come within kRestartWaitSeconds of audio.
    void followLatencyChange(std::uint32_t frames);
    void takeUpLatencyLive(std::uint32_t latency, bool playing);
    // Audio thread: what the call's silence lets the host do, from the frames heard since the
    // sound stopped and whether the product rested through the whole call.
    clap_process_status quietStatus(const clap_process& data, bool silentInput, bool moved, bool rested,
                                    std::uint32_t tail);
    // Main thread: tells the host a tail that changed since it was last told.
    void reportTailChange();
    // Main thread: a change made here that moves the latency is noted at once (the audio
    // thread may not run), and the restart asked for at the next clean point; a new tail is
    // told to the host at once.
    void noteLatencyChange() override;
    // Main thread, from the host's on_main_thread only: asks for a restart that is wanted.
    // A host that never calls back is not asked at all (the one seen doing so also crashed in
    // its restart); it hears the new latency at its next activation.
    void requestWantedRestart();
    // Hands the entries of a loaded state or preset to the product and the editor settings.
    void applyEntries(const NumberList& numbers, const TextList& texts);
    bool loadPresetText(std::string_view text) override;
    void presetApplied(const AppliedPreset& preset) override;

    clap_plugin clap_{};
#ifdef KIT_CHECK_HOST
    HostCallState hostCalls_;
#endif
    const clap_host* host_;
    const ProductDefinition& product_;
    ParamSet params_;
    EditorFrame frame_{*this, host_};
    ChangeHistory history_{*this};
    ParameterEdits edits_{*this, params_, history_, host_};
    Presets presets_;
    clap_id editorTimer_ = CLAP_INVALID_ID;
    double sampleRate_ = 48000.0;
    std::atomic<std::uint32_t> reportedLatency_{0};
    std::uint64_t quietFrames_ = 0;             // audio thread: frames of silence in and out
    std::atomic<std::uint32_t> tailTold_{0};    // the tail the host last heard of
    std::uint64_t framesWaitedForRestart_ = 0; // audio thread
    mutable std::atomic<bool> takeUpNow_{false}; // the host has read the new latency
    std::atomic<bool> processing_{false};      // between start and stop processing
    std::optional<std::uint32_t> latencyHeard_; // what the host was last told, through changed()
    std::atomic<bool> restartRequested_{false}; // at most once between two activations
    std::atomic<bool> restartWanted_{false};    // set by the audio thread, taken on the main thread
    std::atomic<bool> callbackRequested_{false}; // one main-thread callback asked for at a time
    bool active_ = false;
    bool offline_ = false;
    NoteQueue notes_;
    // Set on the main thread while inactive; the audio thread reads it while active.
    std::atomic<std::size_t> layoutIndex_{0};
    std::vector<float> monoScratch_; // two channels, made at activation for a mono layout
    StereoScratch scratch_;          // views of monoScratch_ for the audio thread
};

} // namespace kit
