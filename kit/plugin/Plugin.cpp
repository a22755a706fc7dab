#include "kit/plugin/Plugin.h"

#include <algorithm>
#include <cstdint>

#include "kit/plugin/HostServices.h"
#include "kit/presets/PresetFolder.h"

namespace kit {

Plugin::Plugin(const clap_host* host, const ProductDefinition& product)
    : host_(host), product_(product), params_(product.params.data(), product.params.size()),
      presets_(*this, history_,
               product.descriptor ? presetFolder(*product.descriptor, product.brand.presetFolder) : std::nullopt) {
    clap_.desc = product.descriptor;
    fillRecord();
}

// A fallback for an object deleted without the destroy callback; the product's members
// are already gone here.
Plugin::~Plugin() { closeEditor(); }

// ---- framework defaults of the hooks ----

void Plugin::reset() {}
void Plugin::buildEditor(ui::WidgetRoot& root) {
    if (product_.layout) product_.layout(*this, root);
}
bool Plugin::isResizable() const { return false; }
Size Plugin::minimumEditorSize() const { return defaultEditorSize(); }
std::uint32_t Plugin::latencySamples() const { return 0; }
bool Plugin::followsLatencyLive() const { return false; }
void Plugin::changeLatencyLive(std::uint32_t, bool) {}
std::uint32_t Plugin::tailSamples() const { return 0; }
bool Plugin::restBlock(ProcessBlock&) { return false; }
std::int32_t Plugin::editorLayoutKey() const { return 0; }
void Plugin::saveExtraNumbers(NumberList&) const {}
void Plugin::loadExtraNumbers(const NumberList&) {}
std::string_view Plugin::helpText() const {
    return (clap_.desc && clap_.desc->description) ? std::string_view(clap_.desc->description) : std::string_view();
}
bool Plugin::hasSidechain() const { return false; }
const ParameterActivity* Plugin::parameterActivity() const { return nullptr; }
void Plugin::saveTexts(TextList&) const {}
void Plugin::loadTexts(const TextList&) {}
std::span<const FactoryPreset> Plugin::factoryPresets() const {
    return product_.factoryPresets ? product_.factoryPresets() : std::span<const FactoryPreset>{};
}
bool Plugin::hasDice() const { return false; }
void Plugin::dice(std::uint32_t) {}
void Plugin::mutate(std::uint32_t) {}
ParamSpec Plugin::displaySpec(const ParamSpec& spec) const { return spec; }

// ---- lifecycle ----

const PortLayout& Plugin::portLayout() const {
    return portLayouts()[layoutIndex_.load(std::memory_order_acquire)];
}

bool Plugin::selectPortLayout(clap_id id) {
    if (active_) return false;
    const std::span<const PortLayout> layouts = portLayouts();
    for (std::size_t i = 0; i < layouts.size(); ++i)
        if (layouts[i].id == id) {
            layoutIndex_.store(i, std::memory_order_release);
            return true;
        }
    return false;
}

bool Plugin::activate(double sampleRate, std::uint32_t maxFrames) {
    // A rate the DSP cannot run at is refused rather than turned into NaN coefficients or
    // into frame counts beyond any integer and any memory.
    if (!(sampleRate > 0.0 && sampleRate <= kHighestSampleRate)) return false;
    if (!prepareScratch(maxFrames)) return false;
    sampleRate_ = sampleRate;
    const std::uint32_t latency = latencySamples();
    reportedLatency_.store(latency, std::memory_order_release);
    framesWaitedForRestart_ = 0;
    takeUpNow_.store(false, std::memory_order_release);
    processing_.store(false, std::memory_order_release);
    restartRequested_.store(false, std::memory_order_release);
    restartWanted_.store(false, std::memory_order_release);
    // Only news is reported: some hosts answer changed() by activating again at once, which
    // must not loop.
    if (latency != latencyHeard_) {
        latencyHeard_ = latency;
        host::latencyChanged(host_);
    }
    prepare(sampleRate);
    // Nothing sounds yet: the tail has passed.
    quietFrames_ = UINT64_MAX / 2;
    tailTold_.store(tailSamples(), std::memory_order_release);
    active_ = true;
    return true;
}

void Plugin::deactivate() { active_ = false; }

// The process call never allocates: a mono layout's stereo path runs in room made here.
bool Plugin::prepareScratch(std::uint32_t maxFrames) {
    scratch_ = {};
    if (portLayout().channels != 1) {
        monoScratch_ = {};
        return true;
    }
    // A host may announce blocks of up to INT32_MAX frames: longer calls run in pieces.
    const std::uint32_t room = std::min(maxFrames, kMonoScratchFrames);
    try {
        monoScratch_.assign(2 * static_cast<std::size_t>(room), 0.0f);
    } catch (...) {
        return false;
    }
    scratch_ = {{monoScratch_.data(), monoScratch_.data() + room}, room, maxFrames};
    return true;
}

} // namespace kit
