// A small product built on kit::Plugin that records its sub-blocks; loaded by the tests
// as a module of its own, exactly like a real plug-in.
#include <array>
#include <cmath>
#include <cstring>
#include <vector>

#include "kit/clap/Entry.h"
#include "kit/editor/GuiExtension.h"
#include "kit/plugin/Plugin.h"
#include "tests/kit/support/TestBrand.h"
#include "tests/probe/ProbeApi.h"
#include "tests/probe/ProbeEditor.h"

namespace {

// The position is the parameter's value, 0 or 1. A new label also needs a higher max and
// labelCount in the Choice entry below.
const std::string_view kChoiceLabels[] = {"Soft", "Hard Knee"};

// The size comes from kProbeParamCount, so an id added there without an entry here compiles and
// leaves a default-filled spec at the end.
const std::array<kit::ParamSpec, kProbeParamCount> kParams{{
    {.id = kProbeGain, .key = "gain", .name = "Gain", .kind = kit::ParamKind::Plain, .min = 0, .max = 2,
     .defaultValue = 1},
    {.id = kProbeLatency, .key = "latency", .name = "Latency", .kind = kit::ParamKind::Plain, .min = 0, .max = 4800,
     .defaultValue = 0},
    {.id = kProbeSwitch, .key = "switch", .name = "Switch", .kind = kit::ParamKind::Switch, .min = 0, .max = 1,
     .defaultValue = 0},
    {.id = kProbeChoice, .key = "choice", .name = "Choice", .kind = kit::ParamKind::Choice, .min = 0, .max = 1,
     .defaultValue = 0, .labels = kChoiceLabels, .labelCount = 2},
    {.id = kProbeHidden, .key = "hidden", .name = "Hidden", .kind = kit::ParamKind::Plain, .min = 0, .max = 1,
     .defaultValue = 0.5, .hidden = true},
}};

// Declared early because gNewest needs the type, while the class's constructor and destructor need
// gNewest.
class Probe;
const Probe* gNewest = nullptr; // main thread

class Probe final : public kit::Plugin {
public:
    // The probe with notes has the sidechain too, so that one probe shows both extra inputs.
    Probe(const clap_host* host, const kit::ProductDefinition& product)
        : kit::Plugin(host, product), sidechain_(product.mode == kit::PluginMode::EffectWithNotes) {
        gNewest = this;
    }
    ~Probe() override {
        // Destroying an older probe leaves the newer one named. Destroying the newest gives null,
        // not the one before it: after making A and then B, deleting B leaves null although A
        // still lives.
        if (gNewest == this) gNewest = nullptr;
    }

    void prepare(double) override { ++prepares; }
    void reset() override { ++resets; }
    kit::Size defaultEditorSize() const override { return {880.0f, 600.0f}; }
    void buildEditor(kit::ui::WidgetRoot& root) override { buildProbeEditor(root, feed); }
    bool hasSidechain() const override { return sidechain_; }
    std::uint32_t latencySamples() const override {
        // Rounds to the nearest sample. The parameter's range of 0 to 4800 keeps the result from
        // being negative before the cast.
        return static_cast<std::uint32_t>(std::lround(params().getValue(kProbeLatency)));
    }

    void processBlock(kit::ProcessBlock& b) override {
        const float gain = static_cast<float>(params().getValue(kProbeGain));
        // Once the 64 records are used up, later sub-blocks go unrecorded until clear sets count
        // to 0, but their audio is still processed and callOffset still advances.
        if (count < blocks.size()) {
            ProbeBlock& r = blocks[count];
            // Wipes the slot first: clear resets only count, so a reused slot would otherwise keep
            // old notes beyond the new ones.
            r = ProbeBlock{};
            r.offset = callOffset;
            r.frames = b.frames;
            r.gain = gain;
            r.playing = b.playing;
            r.tempo = b.tempo;
            r.beat = b.beatPosition;
            r.barStart = b.barStart;
            r.numerator = b.timeSignature[0];
            r.denominator = b.timeSignature[1];
            r.hasSidechain = b.sidechain[0] != nullptr;
            // Keeps the full number although only the first eight notes are stored. With ten notes
            // this reads 10, so readers of the arrays have to stop at 8.
            r.noteCount = static_cast<uint32_t>(b.noteCount);
            for (uint64_t i = 0; i < b.noteCount && i < 8; ++i) {
                r.noteTimes[i] = b.notes[i].time;
                r.noteOn[i] = b.notes[i].on;
                r.noteKeys[i] = b.notes[i].key;
                r.noteVelocities[i] = b.notes[i].velocity;
            }
            ++count;
        }
        // Advanced after the record is taken, so a call of 512 frames split into 200 and 312
        // records offsets 0 and 200. The process wrapper in createProbe sets it back to 0 for the
        // next call.
        callOffset += b.frames;
        for (int c = 0; c < 2; ++c)
            for (uint32_t i = 0; i < b.frames; ++i) b.outputs[c][i] = b.inputs[c][i] * gain;
    }

    // The record's callbacks as the framework filled them: the probe's wrappers go on to them.
    clap_plugin kitRecord{};

    std::array<ProbeBlock, 64> blocks{};
    // What the editor reads, on the heap as a product's display rings and delay lines are.
    const std::vector<float> feed = std::vector<float>(256, 0.5f);
    // A plain integer, like the other counters: processBlock writes it without atomics, so the
    // extension is to be used between process calls, not during one on another thread.
    uint32_t count = 0;
    uint32_t callOffset = 0;
    uint32_t prepares = 0;
    uint32_t resets = 0;

private:
    bool sidechain_;
};

// The cast holds because the three products of this module all name createProbe as their create
// function, so the plug-in behind the record is a Probe.
Probe* probe(const clap_plugin* p) { return static_cast<Probe*>(kit::Plugin::fromClap(p)); }

// Filled by position, in the order of ProbeExtension's fields. blockCount, prepareCount and
// resetCount share one signature, so swapping them would compile and report the wrong number.
const ProbeExtension kExtension{
    [](const clap_plugin* p) { return probe(p)->count; },
    [](const clap_plugin* p, uint32_t i) -> const ProbeBlock* {
        // Points into the probe's own array: after a clear, new sub-blocks overwrite the same
        // slots, and the pointer dies with the plug-in.
        return i < probe(p)->count ? &probe(p)->blocks[i] : nullptr;
    },
    [](const clap_plugin* p) { probe(p)->count = 0; },
    [](const clap_plugin* p) { return probe(p)->prepares; },
    [](const clap_plugin* p) { return probe(p)->resets; },
    [](const clap_plugin* p, uint32_t id, double v) { probe(p)->edits().setParameter(id, v); },
    [](const clap_plugin* p, uint32_t id, bool begin) {
        if (begin)
            probe(p)->edits().beginGesture(id);
        else
            probe(p)->edits().endGesture(id);
    },
    [](const clap_plugin* p, uint32_t id, const char* text) { return probe(p)->edits().setParameterFromText(id, text); },
};

const ProbeNewest kNewest{[]() { return gNewest ? gNewest->clapPlugin() : nullptr; }};

const char* kFeatures[] = {"audio-effect", nullptr};

#define PROBE_DESCRIPTOR(ID, NAME)                                                                              \
    clap_plugin_descriptor { kit::kClapVersion, ID, NAME, "Quorvik", "", "", "", "0.0.1", "kit probe", kFeatures }

const clap_plugin_descriptor kEffectDescriptor = PROBE_DESCRIPTOR(kProbeEffectId, "Probe Effect");
const clap_plugin_descriptor kNotesDescriptor = PROBE_DESCRIPTOR(kProbeNotesId, "Probe Notes");
const clap_plugin_descriptor kNoteInputDescriptor = PROBE_DESCRIPTOR(kProbeNoteInputId, "Probe Note Input");

kit::Plugin* createProbe(const clap_host* host, const kit::ProductDefinition& product) {
    auto* p = new Probe(host, product);
    // Wrap the record's callbacks: the probe's process resets its call offset (the probe
    // watches for frame 0 of a call), and get_extension adds the probe extension; both go on
    // to the record's own callbacks.
    auto* rec = const_cast<clap_plugin*>(p->clapPlugin());
    // The copy has to come before the two assignments below. Taken later, kitRecord would hold the
    // wrappers themselves, and a call would recurse without end.
    p->kitRecord = *rec;
    // The record holds plain function pointers, so the lambdas can't capture p and find their
    // probe through the plug-in argument instead.
    rec->process = [](const clap_plugin* pl, const clap_process* d) {
        probe(pl)->callOffset = 0;
        return probe(pl)->kitRecord.process(pl, d);
    };
    rec->get_extension = [](const clap_plugin* pl, const char* eid) -> const void* {
        // The null test protects strcmp; a null or different id goes on to the framework's own
        // callback.
        if (eid && std::strcmp(eid, kProbeExtension) == 0) return &kExtension;
        return probe(pl)->kitRecord.get_extension(pl, eid);
    };
    return p;
}

// Stores the address of descriptor, so the argument has to outlive the definition, as the
// constants above do; a temporary would leave it dangling.
kit::ProductDefinition probeProduct(const clap_plugin_descriptor& descriptor, kit::PluginMode mode) {
    return {.descriptor = &descriptor,
            .params = kParams,
            .brand = kit::test::kTestBrand,
            .mode = mode,
            .create = createProbe,
            .editor = kit::editorWindowSupport()};
}

const kit::ProductDefinition kEffect = probeProduct(kEffectDescriptor, kit::PluginMode::Effect);
const kit::ProductDefinition kNotes = probeProduct(kNotesDescriptor, kit::PluginMode::EffectWithNotes);
const kit::ProductDefinition kNoteInput = probeProduct(kNoteInputDescriptor, kit::PluginMode::NoteInput);

} // namespace

// The probe's products, and a factory of the tests' own that names the probe made last.
constexpr const clap_plugin_entry& kProducts = kit::clap::entry<kEffect, kNotes, kNoteInput>;

// The C linkage and this exact name are what a CLAP host looks up. Init and deinit are the kit's
// own; get_factory answers the probe's id first and passes other ids on, so the normal plug-in
// factory stays reachable.
extern "C" CLAP_EXPORT const clap_plugin_entry clap_entry{
    kit::kClapVersion, kProducts.init, kProducts.deinit, [](const char* id) -> const void* {
        if (id && std::strcmp(id, kProbeNewestFactory) == 0) return &kNewest;
        return kProducts.get_factory(id);
    }};
