// kit::Plugin's state text and the snapshots its history keeps. Every text value the
// framework writes into a state text is escaped, so that product texts and preset names
// holding line feeds can never break a line or be read as other entries; kit.other is escaped
// as a whole, the snapshot text it carries escapes its own values.
#include "kit/platform/NarrowPath.h"
#include "kit/plugin/HostServices.h"
#include "kit/plugin/Plugin.h"
#include "kit/state/EditorSize.h"
#include "kit/state/StateText.h"
#include "kit/state/TextEscape.h"

namespace kit {

namespace {

constexpr std::string_view kPresetKey = "kit.preset";
constexpr std::string_view kOtherKey = "kit.other";
constexpr std::string_view kAbKey = "kit.ab";

// Takes the list by value, so a caller that is done with its own can move it in and the values are
// escaped in place.
TextList escapedTexts(TextList texts) {
    for (NamedText& t : texts) t.value = escapeText(t.value);
    return texts;
}

} // namespace

std::string Plugin::saveState() const {
    NumberList numbers{{"ui.zoom", frame_.editorSettings().zoom}};
    if (isResizable()) {
        const Size size = frame_.editorSize();
        numbers.push_back({"ui.width", size.width});
        numbers.push_back({"ui.height", size.height});
    }
    if (!(frame_.editorSettings().stage.glow == 0.5f) || !(frame_.editorSettings().stage.trails == 0.2f)) {
        numbers.push_back({"ui.glow", frame_.editorSettings().stage.glow});
        numbers.push_back({"ui.trails", frame_.editorSettings().stage.trails});
    }
    saveExtraNumbers(numbers);
    TextList texts;
    saveTexts(texts);
    texts = escapedTexts(std::move(texts));
    // A name the text cannot hold (carriage returns only, from a preset file's name) writes no
    // line: an empty one would clear the name at the next load, and the state would not settle.
    if (std::string name = escapeText(presets_.presetName()); !name.empty())
        texts.push_back({std::string(kPresetKey), std::move(name)});
    if (const std::optional<Snapshot>& other = history_.otherSlot()) {
        numbers.push_back({std::string(kAbKey), history_.slotBIsLive() ? 1.0 : 0.0});
        texts.push_back({std::string(kOtherKey), escapeText(snapshotToText(*other))});
    }
    return writeStateText(params_, numbers, texts);
}

bool Plugin::loadState(std::string_view text) {
    NumberList numbers;
    TextList texts;
    if (!readStateText(text, params_, numbers, &texts)) return false;
    // The other slot's text stays escaped here because it is unescaped once further down. A second
    // pass would also undo the escapes of the values inside it and could break its lines.
    for (NamedText& t : texts)
        if (t.name != kOtherKey) t.value = unescapeText(t.value);
    applyEntries(numbers, texts);
    loadExtraNumbers(numbers);
    // The old undo steps and slots belong to the state just replaced, so they go before the loaded
    // slots are set.
    history_.reset();
    bool bIsLive = false;
    for (const NumberEntry& n : numbers)
        if (n.key == kAbKey) bIsLive = !(n.value == 0.0);
    std::optional<Snapshot> other;
    for (const NamedText& t : texts) {
        if (t.name != kOtherKey) continue;
        // Taken after applyEntries, so the base holds the texts just loaded and not those of the
        // replaced state.
        const Snapshot base = capture();
        other = snapshotFromText(unescapeText(t.value), &base);
    }
    history_.setSlots(bIsLive, std::move(other));
    return true;
}

// No number entries are passed to the writer, so zoom, window size and the product's extra numbers
// stay out of undo and of the A/B slots.
Snapshot Plugin::capture(const Snapshot* base) const {
    TextList texts;
    saveTexts(texts);
    if (!base) base = history_.live().newest();
    return Snapshot{writeStateText(params_, {}, {}), shareTexts(texts, base), presets_.presetName()};
}

void Plugin::restore(const Snapshot& s, const Snapshot& current) {
    NumberList scratch;
    readStateText(s.text, params_, scratch, nullptr);
    // Texts are loaded again only if they differ, so undoing a mere parameter change does not put
    // the product through a reload.
    if (!sameTexts(s.texts, current.texts)) loadTexts(plainTexts(s.texts));
    presets_.setPresetName(s.name);
    // The values changed without an event for the host, so it is told to read them again. The
    // latency is checked last, when parameters and texts are both in place.
    host::rescanParams(host_, CLAP_PARAM_RESCAN_VALUES);
    noteLatencyChange();
}

// Holds parameters and product texts but no numbers, so a preset saved from it carries no zoom or
// window size.
std::string Plugin::presetText() const {
    TextList texts;
    saveTexts(texts);
    return writeStateText(params_, {}, escapedTexts(std::move(texts)));
}

// A refused text returns before texts or name are touched. Unlike loadState, this leaves the undo
// history and the slots alone, and it opens no change itself.
bool Plugin::loadPresetText(std::string_view text) {
    NumberList numbers;
    TextList texts;
    if (!readStateText(text, params_, numbers, &texts)) return false;
    for (NamedText& t : texts) t.value = unescapeText(t.value);
    applyEntries(numbers, texts);
    return true;
}

void Plugin::presetApplied(const AppliedPreset& preset) {
    // Told for every load, the host's own and the editor's, so a host's browser shows what
    // is loaded whoever loaded it.
    if (preset.file) {
        const std::string location = platform::narrowName(*preset.file);
        host::presetLoaded(host_, CLAP_PRESET_DISCOVERY_LOCATION_FILE, location.c_str(), nullptr);
    } else {
        host::presetLoaded(host_, CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN, nullptr, preset.name.c_str());
    }
}

void Plugin::applyEntries(const NumberList& numbers, const TextList& texts) {
    loadTexts(texts);
    for (const NamedText& t : texts)
        if (t.name == kPresetKey) presets_.setPresetName(t.value);
    // Starts from the present size, so a text with one side keeps the other: with only ui.width,
    // an 800 by 500 editor stays 500 high.
    Size size = frame_.editorSize();
    bool sizeSeen = false;
    for (const NumberEntry& n : numbers) {
        if (n.key == "ui.zoom") {
            frame_.setZoom(n.value);
        } else if (n.key == "ui.width") {
            size.width = storedEditorSide(n.value);
            sizeSeen = true;
        } else if (n.key == "ui.height") {
            size.height = storedEditorSide(n.value);
            sizeSeen = true;
        } else if (n.key == "ui.glow") {
            frame_.editorSettings().stage.glow = nearestLevel(n.value, kGlowLevels);
        } else if (n.key == "ui.trails") {
            frame_.editorSettings().stage.trails = nearestLevel(n.value, kTrailsLevels);
        }
    }
    // Applied after the loop, so the window gets both sides in one step, in whatever order the
    // entries came.
    if (isResizable() && sizeSeen) frame_.applyLoadedSize(size);
    host::rescanParams(host_, CLAP_PARAM_RESCAN_VALUES);
    noteLatencyChange();
}

} // namespace kit
