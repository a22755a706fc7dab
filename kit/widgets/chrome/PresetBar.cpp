/*
 * Lays out, draws and operates the preset bar: stepping, naming and saving presets, undo and redo,
 * the A/B comparison and the optional dice buttons. The layout is computed once at construction,
 * and press, help and draw all read it. Presses are passed on to the preset port, the history port
 * or the widget root, while the browser's open state is shared through PresetUiState. A save runs
 * from press, which begins a text edit, to commitEdit, whose result the name field shows as a
 * notice until the next press or a change of preset.
 */
#include "kit/widgets/chrome/PresetBar.h"

#include "kit/plugin/HistoryPort.h"
#include "kit/plugin/PresetPort.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Fonts.h"
#include "kit/brand/Palette.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"

namespace kit::ui {
namespace {

constexpr float kGap = 8.0f;
constexpr float kArrowWidth = 28.0f;

// Saved leaves the switch for the empty text, which the name field takes as no notice.
const char* noticeFor(PresetSaveResult result) {
    switch (result) {
    case PresetSaveResult::Saved: break;
    case PresetSaveResult::NoName: return "Not saved: no name";
    case PresetSaveResult::NotWritten: return "Not saved: read-only";
    case PresetSaveResult::Reserved: return "Not saved: reserved name";
    }
    return "";
}

} // namespace

// The order of the take calls is the order on screen from right to left. Without dice the other
// buttons move 132 to the right (52 + 64 and two gaps), and the dice and mutate rectangles keep
// their defaults, so users of the layout must check hasDice first.
PresetBarLayout presetBarLayout(Rect bar, bool hasDice) {
    PresetBarLayout l;
    l.hasDice = hasDice;
    float right = bar.x + bar.width;
    // Walks from the rightmost shown button leftwards; each takes its width, then a gap.
    auto take = [&](float width) {
        const Rect r{right - width, bar.y, width, bar.height};
        right -= width + kGap;
        return r;
    };
    if (hasDice) {
        l.mutate = take(64.0f);
        l.dice = take(52.0f);
    }
    l.copy = take(52.0f);
    l.ab = take(40.0f);
    l.redo = take(52.0f);
    l.undo = take(52.0f);
    l.save = take(52.0f);
    // What is left of Save is shared by the arrows and the name. In a bar 800 wide at x 0 without
    // dice, Save starts at 520, the next arrow spans 484 to 512 and the name 36 to 476, with 8
    // between neighbours.
    const float s = l.save.x;
    l.previous = {bar.x, bar.y, kArrowWidth, bar.height};
    l.next = {s - 36.0f, bar.y, kArrowWidth, bar.height};
    l.name = {bar.x + 36.0f, bar.y, s - bar.x - 80.0f, bar.height};
    return l;
}

PresetBar::PresetBar(Rect rect, PresetPort& presets, HistoryPort& history, WidgetRoot& root, PresetUiState& presetUi)
    : Widget(rect), presets_(presets), history_(history), root_(root), presetUi_(presetUi),
      layout_(presetBarLayout(rect, presets.hasDice())) {}

HelpText PresetBar::help() const {
    std::string body = "The arrows step through the presets, the name opens the browser. Save asks for a name. Undo and "
                       "Redo go through every change. A/B switches between two settings to compare, Copy puts the one "
                       "playing into the other.";
    if (layout_.hasDice) body += " Dice makes a new setting, Mutate changes the one playing a little.";
    return {"Presets", body, true};
}

const std::string& PresetBar::notice() const {
    // The result is a reference, so the empty case needs a string that outlives the call.
    static const std::string none;
    // A notice belongs to the preset it was given under; another preset makes it old news.
    return presets_.presetName() == noticeName_ ? notice_ : none;
}

void PresetBar::press(Point pos, bool) {
    // Any press ends the notice, even one that hits no button.
    notice_.clear();
    const PresetBarLayout& l = layout_;
    if (l.previous.contains(pos)) {
        step(-1);
    } else if (l.next.contains(pos)) {
        step(+1);
    } else if (l.save.contains(pos)) {
        root_.beginEdit(this);
    } else if (l.undo.contains(pos)) {
        history_.undo();
    } else if (l.redo.contains(pos)) {
        history_.redo();
    } else if (l.ab.contains(pos)) {
        history_.switchAB();
    } else if (l.copy.contains(pos)) {
        history_.copyToOther();
    } else if (l.hasDice && l.dice.contains(pos)) {
        presets_.applyDice();
    } else if (l.hasDice && l.mutate.contains(pos)) {
        presets_.applyMutate();
    } else if (l.name.contains(pos) && !editBuffer()) {
        presetUi_.browserOpen = !presetUi_.browserOpen;
    }
}

// Applies the neighbouring preset, wrapping at both ends. With five entries and the first one
// current, a step back makes index -1, which the double modulo turns into 4; a single % would
// leave it negative. At most n presets are tried, so a list in which none loads still ends the
// loop.
void PresetBar::step(int direction) {
    // Held as a copy, so the names stay valid while presets are applied.
    const std::vector<PresetEntry> entries = presets_.presetEntries();
    const auto n = static_cast<long>(entries.size());
    if (n == 0) return;
    const std::string& current = presets_.presetName();
    // Used when the current name is not in the list: forward then starts at the first entry,
    // backward at the last.
    long index = direction > 0 ? 0 : n - 1;
    for (long i = 0; i < n; ++i) {
        if (entries[static_cast<std::size_t>(i)].name == current) {
            index = i + direction;
            break;
        }
    }
    // A preset that does not load (a broken file) is passed over, so the arrows never stick.
    for (long tries = 0; tries < n; ++tries, index += direction)
        if (presets_.applyPreset(entries[static_cast<std::size_t>((index % n + n) % n)].name)) return;
}

void PresetBar::hover(Point pos) { pointer_ = pos; }

// True only during an edit, when the name field is the area being typed in.
bool PresetBar::editAreaContains(Point pos) const { return editBuffer() && layout_.name.contains(pos); }

std::string PresetBar::editText() const { return presets_.presetName(); }

void PresetBar::commitEdit(const char* text, std::size_t length) {
    const PresetSaveResult result = presets_.saveUserPreset({text, length});
    notice_ = noticeFor(result);
    // Read after the save, so the notice is tied to the name in force once the attempt is over;
    // notice() hides it as soon as that name changes.
    noticeName_ = presets_.presetName();
}

void PresetBar::draw(NVGcontext* vg) {
    const PresetBarLayout& l = layout_;
    drawButton(vg, l.previous, "<", false, pointerIn(l.previous));
    drawButton(vg, l.next, ">", false, pointerIn(l.next));
    drawButton(vg, l.save, "Save", false, pointerIn(l.save));
    drawButton(vg, l.undo, "Undo", false, pointerIn(l.undo));
    drawButton(vg, l.redo, "Redo", false, pointerIn(l.redo));
    const bool bLive = history_.slotBIsLive();
    // The label shows the direction of the copy, from the live slot to the other one.
    drawButton(vg, l.copy, bLive ? "B>A" : "A>B", false, pointerIn(l.copy));
    if (l.hasDice) {
        drawButton(vg, l.dice, "Dice", false, pointerIn(l.dice));
        drawButton(vg, l.mutate, "Mutate", false, pointerIn(l.mutate));
    }

    // Drawn as a bare key cap instead of with drawButton, because its two letters need different
    // colours. They sit a quarter of the key's width either side of the centre, 10 units for a key
    // 40 wide, and the live slot's letter is lit.
    drawKeyCap(vg, l.ab, colour(pointerIn(l.ab) ? kKeyHover : kKeyFace));
    const Rect face = rowRect(l.ab);
    const float cx = face.x + face.width * 0.5f;
    const float cy = face.y + face.height * 0.5f;
    const NVGcolor lit = paletteColour(&Palette::accentText, kTextBright);
    const NVGcolor dim = colour(kTextDim);
    drawCaption(vg, cx - l.ab.width / 4.0f, cy, "A", bLive ? dim : lit, kAlignCentre + kAlignMiddle);
    drawCaption(vg, cx + l.ab.width / 4.0f, cy, "B", bLive ? lit : dim, kAlignCentre + kAlignMiddle);

    drawNameField(vg);
}

void PresetBar::drawNameField(NVGcontext* vg) {
    const Rect f = layout_.name;
    const float y = f.y;
    // The scissor set next keeps long names inside the field. It stays in force until nvgRestore
    // at the end, so a return in between would clip whatever is drawn afterwards.
    nvgSave(vg);
    nvgIntersectScissor(vg, f.x, f.y, f.width, f.height);
    roundedRectPath(vg, f, 3.0f);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);

    const std::string* typed = editBuffer();
    if (typed || presetUi_.browserOpen) {
        // The half-unit inset keeps the one-unit stroke within the scissor. The height of 31, like
        // the text row at y + 16, is written for a bar 32 high and does not follow the layout.
        roundedRectPath(vg, {f.x + 0.5f, y + 0.5f, f.width - 1.0f, 31.0f}, 3.0f);
        nvgStrokeWidth(vg, 1.0f);
        nvgStrokeColor(vg, typed ? paletteColour(&Palette::accent, kTextBright) : colour(kTextFaint));
        nvgStroke(vg);
    }

    if (typed) {
        const float w = drawText(vg, f.x + 8.0f, y + 16.0f, *typed, kFontMono, 12.0f, colour(kTextBright),
                                 kAlignLeft + kAlignMiddle, 0.0f);
        // The caret, one unit wide, stands just after the typed text.
        nvgBeginPath(vg);
        nvgRect(vg, f.x + 8.0f + w + 1.0f, y + 10.0f, 1.0f, 12.0f);
        nvgFillColor(vg, paletteColour(&Palette::accent, kTextBright));
        nvgFill(vg);
    } else {
        const std::string& name = presets_.presetName();
        // A notice takes the place of the preset's name, and "No preset" appears when both are
        // empty.
        const std::string& said = notice();
        if (!said.empty())
            drawText(vg, f.x + 8.0f, y + 16.0f, said, kFontMono, 12.0f, colour(kTextBright), kAlignLeft + kAlignMiddle,
                     0.0f);
        else if (!name.empty())
            drawText(vg, f.x + 8.0f, y + 16.0f, name, kFontMono, 12.0f, paletteColour(&Palette::accentText, kTextBright),
                     kAlignLeft + kAlignMiddle, 0.0f);
        else
            drawText(vg, f.x + 8.0f, y + 16.0f, "No preset", kFontMono, 12.0f, colour(kTextDim),
                     kAlignLeft + kAlignMiddle, 0.0f);

        const float a = f.x + f.width - 12.0f;
        const float c = y + 16.0f;
        const float tip = presetUi_.browserOpen ? -2.0f : 2.0f; // down while closed, up while open
        nvgBeginPath(vg);
        nvgMoveTo(vg, a - 4.0f, c - tip);
        nvgLineTo(vg, a + 4.0f, c - tip);
        nvgLineTo(vg, a, c + tip);
        nvgClosePath(vg);
        nvgFillColor(vg, colour(pointerIn(f) ? kTextBright : kTextDim));
        nvgFill(vg);
    }
    nvgRestore(vg);
}

} // namespace kit::ui
