#include "kit/plugin/Plugin.h"

#include <cmath>
#include <cstring>
#include <random>

#include "kit/clap/HostServices.h"
#include "kit/clap/ParamKeys.h"
#include "kit/clap/ParamValueEvent.h"
#include "kit/clap/PluginExtensions.h"
#include "kit/plugin/DenormalGuard.h"
#include "kit/ui/Palette.h"
#include "kit/presets/PresetFolder.h"
#include "kit/state/EditorSize.h"
#include "kit/state/StateText.h"
#include "kit/state/TextEscape.h"

namespace kit {
namespace {

// ---- the plug-in record's callbacks ----

bool cbInit(const clap_plugin*) { return true; }

void cbDestroy(const clap_plugin* p) {
    Plugin* self = Plugin::fromClap(p);
    // A host may destroy the plug-in with its editor open. The editor reads the product's
    // members, which are gone by the time ~Plugin runs, so it closes first.
    if (self) self->closeEditor();
    delete self;
}

bool cbActivate(const clap_plugin* p, double sampleRate, uint32_t, uint32_t) {
    auto* self = Plugin::fromClap(p);
    return self && self->activate(sampleRate);
}

void cbDeactivate(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->deactivate();
}

bool cbStartProcessing(const clap_plugin*) { return true; }

void cbStopProcessing(const clap_plugin*) {}

void cbReset(const clap_plugin* p) {
    if (auto* self = Plugin::fromClap(p)) self->reset();
}

clap_process_status cbProcess(const clap_plugin* p, const clap_process* data) {
    auto* self = Plugin::fromClap(p);
    return self ? self->process(data) : CLAP_PROCESS_CONTINUE;
}

const void* cbGetExtension(const clap_plugin* p, const char* id) {
    auto* self = Plugin::fromClap(p);
    return (self && id) ? self->extension(id) : nullptr;
}

void cbOnMainThread(const clap_plugin*) {}

// ---- event helpers ----

bool isCore(const clap_event_header* h) { return h->space_id == CLAP_CORE_EVENT_SPACE_ID; }

// Parameter value, modulation, gesture and transport events cut the block, and so does
// anything we do not know; note-like events do not.
bool splitsBlock(const clap_event_header* h) {
    if (!isCore(h)) return true;
    return (h->type >= CLAP_EVENT_PARAM_VALUE && h->type <= CLAP_EVENT_TRANSPORT) || h->type > 12;
}

struct Transport {
    bool playing = false;
    double tempo = 120.0;
    double beat = 0.0;
    double barStart = 0.0;
    uint32_t numerator = 4;
    uint32_t denominator = 4;
    uint32_t eventTime = 0;
};

void applyTransport(Transport& t, const clap_event_transport& tr, uint32_t eventTime) {
    t = Transport{};
    t.eventTime = eventTime;
    if ((tr.flags & CLAP_TRANSPORT_HAS_TEMPO) && tr.tempo > 0.0) t.tempo = tr.tempo;
    if (tr.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) {
        t.playing = (tr.flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
        t.beat = static_cast<double>(tr.song_pos_beats) * 0x1p-31;
        t.barStart = static_cast<double>(tr.bar_start) * 0x1p-31;
    }
    if ((tr.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && tr.tsig_denom != 0) {
        t.numerator = tr.tsig_num;
        t.denominator = tr.tsig_denom;
    }
}

bool stereo(const clap_audio_buffer& b) {
    return b.channel_count == 2 && b.data32 && b.data32[0] && b.data32[1];
}

} // namespace

Plugin::Plugin(const clap_host* host, const clap_plugin_descriptor* descriptor, const ParamSpec* table,
               std::size_t count)
    : host_(host), params_(table, count),
      presets_(descriptor ? presetFolder(*descriptor) : std::nullopt), palette_(ui::findPalette("graphite")) {
    clap_.desc = descriptor;
    clap_.plugin_data = this;
    clap_.init = cbInit;
    clap_.destroy = cbDestroy;
    clap_.activate = cbActivate;
    clap_.deactivate = cbDeactivate;
    clap_.start_processing = cbStartProcessing;
    clap_.stop_processing = cbStopProcessing;
    clap_.reset = cbReset;
    clap_.process = cbProcess;
    clap_.get_extension = cbGetExtension;
    clap_.on_main_thread = cbOnMainThread;
}

// A fallback for an object deleted without the destroy callback; the product's members
// are already gone here.
Plugin::~Plugin() { closeEditor(); }

Plugin* Plugin::fromClap(const clap_plugin* plugin) {
    return plugin ? static_cast<Plugin*>(plugin->plugin_data) : nullptr;
}

// ---- framework defaults of the hooks ----

void Plugin::reset() {}
bool Plugin::isResizable() const { return false; }
Size Plugin::minimumEditorSize() const { return defaultEditorSize(); }
std::uint32_t Plugin::latencySamples() const { return 0; }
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
std::span<const FactoryPreset> Plugin::factoryPresets() const { return {}; }
bool Plugin::hasDice() const { return false; }
void Plugin::dice(std::uint32_t) {}
void Plugin::mutate(std::uint32_t) {}
ParamSpec Plugin::displaySpec(const ParamSpec& spec) const { return spec; }

void Plugin::setLook(std::string_view paletteKey, glyph::MarkPath mark, PluginMode mode) {
    palette_ = ui::findPalette(paletteKey);
    mark_ = mark;
    mode_ = mode;
}

// ---- editor-side operations ----

void Plugin::queueEdit(EditKind kind, std::uint32_t id, double value) {
    pushEdit(edits_, EditEvent{kind, id, value});
    host::requestParamsFlush(host_);
}

void Plugin::beginGesture(std::uint32_t id) {
    beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
}

void Plugin::endGesture(std::uint32_t id) {
    queueEdit(EditKind::GestureEnd, id, 0.0);
    endChange();
}

void Plugin::setParameter(std::uint32_t id, double value) {
    if (!params_.setValue(id, value)) return;
    queueEdit(EditKind::Value, id, params_.getValue(id));
    if (isStepped(*params_.findSpec(id))) host::rescanParams(host_, CLAP_PARAM_RESCAN_TEXT);
}

bool Plugin::setParameterFromText(std::uint32_t id, std::string_view text) {
    const ParamSpec* spec = params_.findSpec(id);
    if (!spec) return false;
    const auto value = parseParameter(*spec, text);
    if (!value) return false;
    beginChange();
    queueEdit(EditKind::GestureBegin, id, 0.0);
    if (params_.setValue(id, *value)) {
        queueEdit(EditKind::Value, id, params_.getValue(id));
        if (isStepped(*spec)) host::rescanParams(host_, CLAP_PARAM_RESCAN_TEXT);
    }
    queueEdit(EditKind::GestureEnd, id, 0.0);
    endChange();
    return true;
}

std::string Plugin::formatParameter(const ParamSpec& spec, double value) const {
    const ParamSpec d = displaySpec(spec);
    if (sameRange(d, spec)) return formatValue(d, value);
    return formatValue(d, fromNormalised(d, toNormalised(spec, value)));
}

std::optional<double> Plugin::parseParameter(const ParamSpec& spec, std::string_view text) const {
    const ParamSpec d = displaySpec(spec);
    const auto p = parseValue(d, text);
    if (!p) return std::nullopt;
    if (sameRange(d, spec)) return clampValue(spec, *p);
    return fromNormalised(spec, toNormalised(d, *p));
}

// ---- state text ----
//
// Every text value the framework writes into a state text is escaped, so that product texts
// and preset names holding line feeds can never break a line or be read as other entries;
// kit.other is escaped as a whole, the snapshot text it carries escapes its own values.

namespace {

constexpr std::string_view kPresetKey = "kit.preset";
constexpr std::string_view kOtherKey = "kit.other";
constexpr std::string_view kAbKey = "kit.ab";

TextList escapedTexts(TextList texts) {
    for (NamedText& t : texts) t.value = escapeText(t.value);
    return texts;
}

} // namespace

std::string Plugin::saveState() const {
    NumberList numbers{{"ui.zoom", editor_.zoom}};
    if (isResizable()) {
        const Size size = editorSize();
        numbers.push_back({"ui.width", size.width});
        numbers.push_back({"ui.height", size.height});
    }
    if (!(editor_.stage.glow == 0.5f) || !(editor_.stage.trails == 0.2f)) {
        numbers.push_back({"ui.glow", editor_.stage.glow});
        numbers.push_back({"ui.trails", editor_.stage.trails});
    }
    saveExtraNumbers(numbers);
    TextList texts;
    saveTexts(texts);
    texts = escapedTexts(std::move(texts));
    if (!presetName_.empty()) texts.push_back({std::string(kPresetKey), escapeText(presetName_)});
    if (other_) {
        numbers.push_back({std::string(kAbKey), bIsLive_ ? 1.0 : 0.0});
        texts.push_back({std::string(kOtherKey), escapeText(snapshotToText(*other_))});
    }
    return writeStateText(params_, numbers, texts);
}

bool Plugin::loadState(std::string_view text) {
    NumberList numbers;
    TextList texts;
    if (!readStateText(text, params_, numbers, &texts)) return false;
    for (NamedText& t : texts)
        if (t.name != kOtherKey) t.value = unescapeText(t.value);
    applyEntries(numbers, texts);
    loadExtraNumbers(numbers);
    resetHistory();
    for (const NumberEntry& n : numbers)
        if (n.key == kAbKey) bIsLive_ = !(n.value == 0.0);
    for (const NamedText& t : texts) {
        if (t.name != kOtherKey) continue;
        const Snapshot base = capture();
        other_ = snapshotFromText(unescapeText(t.value), &base);
    }
    return true;
}

std::string Plugin::presetText() const {
    TextList texts;
    saveTexts(texts);
    return writeStateText(params_, {}, escapedTexts(std::move(texts)));
}

void Plugin::applyEntries(const NumberList& numbers, const TextList& texts) {
    loadTexts(texts);
    for (const NamedText& t : texts)
        if (t.name == kPresetKey) presetName_ = t.value;
    Size size = editorSize();
    bool sizeSeen = false;
    for (const NumberEntry& n : numbers) {
        if (n.key == "ui.zoom") {
            setZoom(n.value);
        } else if (n.key == "ui.width") {
            size.width = storedEditorSide(n.value);
            sizeSeen = true;
        } else if (n.key == "ui.height") {
            size.height = storedEditorSide(n.value);
            sizeSeen = true;
        } else if (n.key == "ui.glow") {
            editor_.stage.glow = nearestLevel(n.value, kGlowLevels);
        } else if (n.key == "ui.trails") {
            editor_.stage.trails = nearestLevel(n.value, kTrailsLevels);
        }
    }
    if (isResizable() && sizeSeen) applyLoadedEditorSize(size);
    host::rescanParams(host_, CLAP_PARAM_RESCAN_VALUES);
}

// ---- presets ----

bool Plugin::applyPreset(std::string_view name) {
    std::optional<std::string> text;
    for (const FactoryPreset& f : factoryPresets())
        if (f.name == name) text = f.text;
    if (!text) text = presets_.loadUserPreset(name);
    if (!text) return false;
    beginChange();
    NumberList numbers;
    TextList texts;
    const bool accepted = readStateText(*text, params_, numbers, &texts);
    if (accepted) {
        for (NamedText& t : texts) t.value = unescapeText(t.value);
        applyEntries(numbers, texts);
        presetName_ = std::string(name);
    }
    endChange();
    return accepted;
}

bool Plugin::saveUserPreset(std::string_view name) {
    const std::string cleaned = cleanPresetName(name);
    if (!presets_.storeUserPreset(cleaned, presetText())) return false;
    presetName_ = cleaned;
    return true;
}

std::vector<std::string> Plugin::userPresetNames() const {
    std::error_code error;
    std::vector<std::string> names = presets_.listUserPresets(error);
    listingFailed_ = static_cast<bool>(error);
    return names;
}

std::vector<std::string> Plugin::presetNames() const {
    std::vector<std::string> names;
    for (const FactoryPreset& f : factoryPresets()) names.push_back(f.name);
    for (std::string& n : userPresetNames()) names.push_back(std::move(n));
    return names;
}

std::vector<PresetEntry> Plugin::presetEntries() const {
    std::vector<PresetEntry> entries;
    for (const FactoryPreset& f : factoryPresets()) entries.push_back({f.name, f.category, presets_.isFavourite(f.name)});
    for (std::string& n : userPresetNames()) {
        const bool favourite = presets_.isFavourite(n);
        entries.push_back({std::move(n), "User", favourite});
    }
    return entries;
}

// ---- Dice and Mutate ----

void Plugin::applyRandom(void (Plugin::*hook)(std::uint32_t)) {
    beginChange();
    std::random_device source;
    (this->*hook)(static_cast<std::uint32_t>(source()));
    presetName_.clear();
    endChange();
}

void Plugin::applyDice() { applyRandom(&Plugin::dice); }

void Plugin::applyMutate() { applyRandom(&Plugin::mutate); }

// ---- editor settings ----

void Plugin::setZoom(double zoom) {
    editor_.zoom = limitZoom(zoom, editor_.zoom);
    zoomOpenEditor();
}

void Plugin::setEditorSize(float width, float height) {
    editor_.width = width;
    editor_.height = height;
}

Size Plugin::editorSize() const {
    if (editor_.width > 0.0f) return {editor_.width, editor_.height};
    return defaultEditorSize();
}

void Plugin::applyLoadedEditorSize(Size size) {
    setEditorSize(size.width, size.height);
    resizeOpenEditor(size);
}

// ---- history and A/B ----

Snapshot Plugin::capture(const Snapshot* base) const {
    TextList texts;
    saveTexts(texts);
    if (!base) base = liveHistory_.newest();
    return Snapshot{writeStateText(params_, {}, {}), shareTexts(texts, base), presetName_};
}

void Plugin::restore(const Snapshot& s, const Snapshot& current) {
    NumberList scratch;
    readStateText(s.text, params_, scratch, nullptr);
    if (!sameTexts(s.texts, current.texts)) loadTexts(plainTexts(s.texts));
    presetName_ = s.name;
    host::rescanParams(host_, CLAP_PARAM_RESCAN_VALUES);
}

void Plugin::beginChange() {
    if (changeDepth_++ == 0) pending_ = capture();
}

void Plugin::endChange() {
    if (changeDepth_ == 0 || --changeDepth_ > 0) return;
    if (pending_) {
        const Snapshot now = capture(&*pending_);
        if (now.text != pending_->text || !sameTexts(now.texts, pending_->texts)) liveHistory_.push(std::move(*pending_));
    }
    pending_.reset();
}

void Plugin::endAllChanges() {
    if (changeDepth_ == 0) return;
    changeDepth_ = 1;
    endChange();
}

void Plugin::undo() {
    pending_.reset();
    const Snapshot current = capture();
    if (auto r = liveHistory_.takeUndo(current)) restore(*r, current);
}

void Plugin::redo() {
    pending_.reset();
    const Snapshot current = capture();
    if (auto r = liveHistory_.takeRedo(current)) restore(*r, current);
}

void Plugin::switchAB() {
    pending_.reset();
    Snapshot current = capture();
    if (other_) restore(*other_, current);
    other_ = std::move(current);
    std::swap(liveHistory_, otherHistory_);
    bIsLive_ = !bIsLive_;
}

void Plugin::copyToOther() {
    pending_.reset();
    if (other_) otherHistory_.push(std::move(*other_));
    other_ = capture();
}

void Plugin::resetHistory() {
    liveHistory_.clear();
    otherHistory_.clear();
    pending_.reset();
    changeDepth_ = 0;
    bIsLive_ = false;
    other_.reset();
}

// ---- lifecycle ----

bool Plugin::activate(double sampleRate) {
    // A rate the DSP cannot run at is refused rather than turned into NaN coefficients.
    if (!std::isfinite(sampleRate) || sampleRate <= 0.0) return false;
    sampleRate_ = sampleRate;
    reportedLatency_ = latencySamples();
    restartRequested_ = false;
    host::latencyChanged(host_);
    prepare(sampleRate);
    active_ = true;
    return true;
}

void Plugin::deactivate() { active_ = false; }

const void* Plugin::extension(const char* id) const {
    const std::string_view s(id);
    if (s == CLAP_EXT_NOTE_PORTS) return mode_ == PluginMode::Effect ? nullptr : clap::notePortsExtension();
    if (s == CLAP_EXT_LATENCY) return clap::latencyExtension();
    if (s == CLAP_EXT_RENDER) return clap::renderExtension();
    if (s == CLAP_EXT_PARAMS) return clap::paramsExtension();
    if (s == CLAP_EXT_STATE) return clap::stateExtension();
    if (s == CLAP_EXT_AUDIO_PORTS) return clap::audioPortsExtension();
    if (const void* ext = editorExtension(s)) return ext;
    // Private extensions of ours, for our own tools.
    if (s == KIT_EXT_PRESETS) return clap::presetsExtension();
    if (s == KIT_EXT_PARAM_KEYS) return clap::paramKeysExtension();
    return nullptr;
}

// ---- audio thread ----

void Plugin::drainEdits(const clap_output_events* out) {
    EditEvent e;
    while (popEdit(edits_, e)) {
        if (!out || !out->try_push) continue;
        if (e.kind == EditKind::Value) {
            const clap_event_param_value ev = clap::paramValueEvent(0, e.paramId, e.value);
            out->try_push(out, &ev.header);
        } else {
            clap_event_param_gesture ev{};
            const uint16_t type = e.kind == EditKind::GestureBegin ? CLAP_EVENT_PARAM_GESTURE_BEGIN
                                                                    : CLAP_EVENT_PARAM_GESTURE_END;
            ev.header = {sizeof ev, 0, CLAP_CORE_EVENT_SPACE_ID, type, 0};
            ev.param_id = e.paramId;
            out->try_push(out, &ev.header);
        }
    }
}

void Plugin::applyParamEvent(const clap_event_header* h) {
    if (!isCore(h) || h->type != CLAP_EVENT_PARAM_VALUE || h->size < sizeof(clap_event_param_value)) return;
    const auto* ev = reinterpret_cast<const clap_event_param_value*>(h);
    params_.setValue(ev->param_id, ev->value);
}

void Plugin::flushParams(const clap_input_events* in, const clap_output_events* out) {
    const uint32_t n = (in && in->size && in->get) ? in->size(in) : 0;
    for (uint32_t i = 0; i < n; ++i)
        if (const clap_event_header* h = in->get(in, i)) applyParamEvent(h);
    drainEdits(out);
}

void Plugin::collectNotes(const clap_input_events* in, std::uint32_t frames) {
    const uint32_t n = (in && in->size && in->get) ? in->size(in) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        const clap_event_header* h = in->get(in, i);
        if (!h || !isCore(h)) continue;
        NoteEvent note;
        if ((h->type == CLAP_EVENT_NOTE_ON || h->type == CLAP_EVENT_NOTE_OFF) && h->size >= sizeof(clap_event_note)) {
            const auto* ev = reinterpret_cast<const clap_event_note*>(h);
            if (ev->port_index > 0) continue;
            note.on = h->type == CLAP_EVENT_NOTE_ON;
            note.key = ev->key;
            note.channel = ev->channel;
            const double v = std::isnan(ev->velocity) ? 0.0 : ev->velocity;
            note.velocity = static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
            note.noteId = ev->note_id;
        } else if (h->type == CLAP_EVENT_MIDI && h->size >= sizeof(clap_event_midi)) {
            const auto* ev = reinterpret_cast<const clap_event_midi*>(h);
            const uint8_t status = ev->data[0] & 0xF0;
            if (ev->port_index != 0 || (status != 0x80 && status != 0x90)) continue;
            note.on = status == 0x90 && (ev->data[2] & 0x7F) > 0;
            note.key = static_cast<int16_t>(ev->data[1] & 0x7F);
            note.channel = static_cast<int16_t>(ev->data[0] & 0x0F);
            note.velocity = static_cast<float>(ev->data[2] & 0x7F) / 127.0f;
            note.noteId = -1;
        } else {
            continue;
        }
        note.time = frames == 0 ? 0 : (h->time < frames ? h->time : frames - 1);
        insertNote(notes_, note);
    }
}

clap_process_status Plugin::process(const clap_process* data) {
    if (!data) return CLAP_PROCESS_CONTINUE;
    DenormalGuard ftz;

    drainEdits(data->out_events);

    const clap_input_events* in = data->in_events;
    const uint32_t eventCount = (in && in->size && in->get) ? in->size(in) : 0;
    const uint32_t frames = data->frames_count;

    const bool noteInput = mode_ == PluginMode::NoteInput;
    const bool usable = data->audio_outputs_count >= 1 && data->audio_outputs && stereo(data->audio_outputs[0]) &&
                        (noteInput || (data->audio_inputs_count >= 1 && data->audio_inputs &&
                                       stereo(data->audio_inputs[0])));

    clearNotes(notes_);
    if (mode_ != PluginMode::Effect) collectNotes(in, frames);

    if (noteInput && usable) {
        std::memset(data->audio_outputs[0].data32[0], 0, sizeof(float) * frames);
        std::memset(data->audio_outputs[0].data32[1], 0, sizeof(float) * frames);
    }

    const float* side[2] = {nullptr, nullptr};
    if (!noteInput && hasSidechain() && data->audio_inputs_count >= 2 && data->audio_inputs) {
        const clap_audio_buffer& sc = data->audio_inputs[1];
        if (sc.channel_count >= 1 && sc.data32 && sc.data32[0]) {
            side[0] = sc.data32[0];
            side[1] = (sc.channel_count >= 2 && sc.data32[1]) ? sc.data32[1] : sc.data32[0];
        }
    }

    Transport transport;
    if (data->transport) applyTransport(transport, *data->transport, 0);

    uint32_t next = 0;
    uint32_t f = 0;
    do {
        uint32_t end = frames;
        for (; next < eventCount; ++next) {
            const clap_event_header* h = in->get(in, next);
            if (!h) continue;
            if (h->time > f && splitsBlock(h)) {
                end = h->time < frames ? h->time : frames;
                break;
            }
            if (isCore(h) && h->type == CLAP_EVENT_TRANSPORT && h->size >= sizeof(clap_event_transport))
                applyTransport(transport, *reinterpret_cast<const clap_event_transport*>(h), h->time);
            else
                applyParamEvent(h);
        }

        if (usable) {
            ProcessBlock block;
            const float* const* inCh = noteInput ? data->audio_outputs[0].data32 : data->audio_inputs[0].data32;
            float* const* outCh = data->audio_outputs[0].data32;
            for (int c = 0; c < 2; ++c) {
                block.inputs[c] = inCh[c] + f;
                block.outputs[c] = outCh[c] + f;
                block.sidechain[c] = side[c] ? side[c] + f : nullptr;
            }
            block.frames = end - f;
            block.playing = transport.playing;
            block.tempo = transport.tempo;
            block.beatPosition = transport.beat;
            if (transport.playing)
                block.beatPosition += (static_cast<double>(f) - static_cast<double>(transport.eventTime)) *
                                      transport.tempo / (60.0 * sampleRate_);
            block.barStart = transport.barStart;
            block.timeSignature[0] = transport.numerator;
            block.timeSignature[1] = transport.denominator;
            const uint64_t first = notes_.readPos;
            while (notes_.readPos < notes_.count && notes_.notes[notes_.readPos].time < end) {
                NoteEvent& note = notes_.notes[notes_.readPos];
                note.time = note.time < f ? 0 : note.time - f;
                ++notes_.readPos;
            }
            block.notes = notes_.notes.data() + first;
            block.noteCount = notes_.readPos - first;
            processBlock(block);
        }
        f = end;
    } while (f < frames);

    for (; next < eventCount; ++next)
        if (const clap_event_header* h = in->get(in, next)) applyParamEvent(h);

    if (latencySamples() != reportedLatency_ && !restartRequested_ && host_) {
        restartRequested_ = true;
        host::requestRestart(host_);
    }

    if (!usable && data->audio_outputs) {
        for (uint32_t port = 0; port < data->audio_outputs_count; ++port) {
            const clap_audio_buffer& out = data->audio_outputs[port];
            if (!out.data32) continue;
            const clap_audio_buffer* src =
                (data->audio_inputs && port < data->audio_inputs_count) ? &data->audio_inputs[port] : nullptr;
            for (uint32_t c = 0; c < out.channel_count; ++c) {
                float* dest = out.data32[c];
                if (!dest) continue;
                const float* from = (src && src->data32 && c < src->channel_count) ? src->data32[c] : nullptr;
                if (from == dest) continue;
                if (from)
                    std::memmove(dest, from, sizeof(float) * frames);
                else
                    std::memset(dest, 0, sizeof(float) * frames);
            }
        }
    }
    return CLAP_PROCESS_CONTINUE;
}

} // namespace kit
