/*
 * Turns the preset entries into a searchable list in columns, and turns clicks, wheel and keys
 * into preset loads, favourite toggles and filter changes. The entries are fetched when the open
 * flag goes from false to true. view() filters them afresh for drawing, hit testing and stepping,
 * so all three work from the same row order. Filters and scroll are written to the shared state,
 * where the next view() or frame picks them up. Drawing also measures the chips, whose bottom
 * decides where the list starts and how many rows a column holds, so clicks are tested against the
 * last laid-out frame.
 */
#include "kit/widgets/chrome/PresetBrowser.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "kit/plugin/PresetPort.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/Fonts.h"
#include "kit/brand/Palette.h"
#include "kit/ui/TextStyle.h"
#include "kit/ui/WidgetRoot.h"

namespace kit::ui {
namespace {

// Shared by press and the hover highlight, which must split a row at the same point. drawList
// centres the star at 12, half of this, and starts the name at 24, so those offsets have to change
// with it.
constexpr float kStarWidth = 24.0f; // the part of a row that toggles the star

// Joins ten points, 36 degrees apart, that lie on the outer and inner radius in turn, which makes
// five tips. When filled is false, c has no effect: the star is faint and has no glow.
void drawStar(NVGcontext* vg, float cx, float cy, NVGcolor c, bool filled) {
    constexpr float kOuter = 5.5f;
    constexpr float kInner = 2.475f;
    if (filled) {
        nvgBeginPath(vg);
        nvgCircle(vg, cx, cy, 11.5f);
        nvgFillPaint(vg, nvgRadialGradient(vg, cx, cy, kInner, 11.5f, withAlpha(c, c.a * 0.45f), withAlpha(c, 0.0f)));
        nvgFill(vg);
    }
    nvgBeginPath(vg);
    for (int k = 0; k < 10; ++k) {
        // Taking off a quarter turn puts point 0 at -90 degrees, which is straight up because y
        // grows downwards. Point 1 then lies at -54 degrees on the inner radius.
        const float angle = static_cast<float>(k) * std::numbers::pi_v<float> / 5.0f - std::numbers::pi_v<float> / 2.0f;
        const float d = k % 2 == 0 ? kOuter : kInner;
        const float px = cx + d * std::cos(angle);
        const float py = cy + d * std::sin(angle);
        if (k == 0)
            nvgMoveTo(vg, px, py);
        else
            nvgLineTo(vg, px, py);
    }
    nvgClosePath(vg);
    nvgFillColor(vg, filled ? c : colour(kTextFaint));
    nvgFill(vg);
}

} // namespace

// The port, the root and the shared state are held by reference and must outlive the widget.
// wasOpen_ starts false, so a browser rebuilt while the flag is set fetches its entries at the
// first refresh.
PresetBrowser::PresetBrowser(Rect rect, PresetPort& presets, WidgetRoot& root, PresetUiState& presetUi)
    : Widget(rect), presets_(presets), root_(root), presetUi_(presetUi) {}

bool PresetBrowser::acceptsPointer() const { return presetUi_.browserOpen; }

bool PresetBrowser::wantsKeys() const { return presetUi_.browserOpen; }

void PresetBrowser::tick(double) { refresh(); }

// Fetches on the closed-to-open edge, not on every tick. press and key call it as well as tick, so
// input that comes between opening and the next tick already works on the new list.
void PresetBrowser::refresh() {
    if (presetUi_.browserOpen && !wasOpen_) {
        entries_ = presets_.presetEntries();
        listingFailed_ = presets_.presetListingFailed();
    }
    wasOpen_ = presetUi_.browserOpen;
}

HelpText PresetBrowser::help() const {
    if (!presetUi_.browserOpen) return {};
    return {"Preset browser",
            "A click loads a preset at once, the star beside it makes it a favourite. Search finds names and "
            "categories, the chips show one category or the favourites. The wheel scrolls, Up and Down step "
            "through, Escape closes.",
            true};
}

// Text being typed replaces the committed search, which is how the list narrows before the edit is
// committed. An empty category asks browserRows for headings. The rows point into v.filtered, so
// that has to be in its final place before they are built.
BrowserView PresetBrowser::view() const {
    PresetFilter f{presetUi_.search, presetUi_.category, presetUi_.favouritesOnly};
    if (const std::string* typed = editBuffer()) f.text = *typed;
    BrowserView v;
    v.filtered = filterPresets(entries_, f);
    v.rows = browserRows(v.filtered, presetUi_.category.empty(), geometry().rowsPerColumn);
    return v;
}

void PresetBrowser::press(Point pos, bool) {
    refresh();
    const BrowserGeometry g = geometry();
    if (g.search.contains(pos)) {
        root_.beginEdit(this);
        return;
    }
    if (g.close.contains(pos)) {
        presetUi_.browserOpen = false;
        return;
    }
    for (const BrowserChip& chip : chips_) {
        if (!chip.rect.contains(pos)) continue;
        if (chip.star)
            presetUi_.favouritesOnly = !presetUi_.favouritesOnly;
        else
            presetUi_.category = chip.value;
        // The list under the new filter may have fewer columns, so the old scroll position could
        // lie beyond its end.
        presetUi_.firstColumn = 0;
        return;
    }
    const BrowserView v = view();
    for (std::size_t i = 0; i < v.rows.size(); ++i) {
        const PresetEntry* e = v.rows[i].entry;
        const Rect r = g.row(i, presetUi_.firstColumn);
        // Headings and spacers have no entry and take no click. Nor do rows of columns scrolled
        // out of view, whose rectangles still exist outside the inner area.
        if (!e || !g.wholeRow(r) || !r.contains(pos)) continue;
        if (pos.x < r.x + kStarWidth) {
            // e points into v's own filtered list, not into entries_, so replacing entries_ below
            // leaves it valid. The new fetch makes the changed star show in the next frame, as
            // refresh() does nothing while the browser stays open.
            presets_.setFavourite(e->name, !e->favourite);
            entries_ = presets_.presetEntries();
            listingFailed_ = presets_.presetListingFailed();
        } else {
            presets_.applyPreset(e->name);
        }
        return;
    }
}

void PresetBrowser::hover(Point pos) { pointer_ = pos; }

// Moves one column per call whatever the size of delta, with a positive delta going left. The
// clamp keeps the last columns in view instead of scrolling into emptiness.
void PresetBrowser::wheel(float delta, bool) {
    const BrowserGeometry g = geometry();
    const int last = lastFirstColumn(view().rows.size(), g.rowsPerColumn, g.columns);
    const int moved = presetUi_.firstColumn + (delta > 0.0f ? -1 : 1);
    presetUi_.firstColumn = std::clamp(moved, 0, last);
}

void PresetBrowser::key(KeyCode code) {
    refresh();
    switch (code) {
    case KeyCode::Escape: presetUi_.browserOpen = false; break;
    case KeyCode::Up: step(-1); break;
    case KeyCode::Down: step(+1); break;
    default: break;
    }
}

// Walks the preset rows alone, skipping headings and spacers, and scrolls just far enough to show
// the preset that was loaded. With no preset rows it does nothing.
void PresetBrowser::step(int direction) {
    const BrowserView v = view();
    std::vector<std::size_t> presetRows;
    for (std::size_t i = 0; i < v.rows.size(); ++i)
        if (v.rows[i].entry) presetRows.push_back(i);
    if (presetRows.empty()) return;
    const std::string& current = presets_.presetName();
    // Stays -1 when the filters hide the current preset; Down then starts at the first row and Up
    // at the last. Otherwise the start is the neighbour, held at the ends without wrapping: with
    // ten presets, Down from 9 tries 9 again.
    long at = -1;
    for (std::size_t k = 0; k < presetRows.size(); ++k)
        if (v.rows[presetRows[k]].entry->name == current) at = static_cast<long>(k);
    const long last = static_cast<long>(presetRows.size()) - 1;
    // A preset that does not load (a broken file) is passed over in the same direction.
    for (long k = at < 0 ? (direction < 0 ? last : 0) : std::clamp(at + direction, 0L, last); k >= 0 && k <= last;
         k += direction) {
        const std::size_t row = presetRows[static_cast<std::size_t>(k)];
        if (!presets_.applyPreset(v.rows[row].entry->name)) continue;
        const BrowserGeometry g = geometry();
        const int column = static_cast<int>(row / static_cast<std::size_t>(g.rowsPerColumn));
        // With 20 rows per column, 4 columns in view and the first visible one 0, row 85 lies in
        // column 4, so the first visible column becomes 4 - 4 + 1 = 1.
        if (column < presetUi_.firstColumn) presetUi_.firstColumn = column;
        if (column >= presetUi_.firstColumn + g.columns) presetUi_.firstColumn = column - g.columns + 1;
        return;
    }
}

std::string PresetBrowser::editText() const { return presetUi_.search; }

void PresetBrowser::commitEdit(const char* text, std::size_t length) {
    presetUi_.search.assign(text, length);
    presetUi_.firstColumn = 0;
}

// The categories come from all entries, not the filtered ones, so a chip does not vanish when the
// search or another chip hides its presets. Measuring labels needs the drawing context, which is
// why this happens in draw.
void PresetBrowser::layOutChips(NVGcontext* vg, const BrowserGeometry& g) {
    chips_ = flowChips(g, presetCategories(entries_), [vg](std::string_view label) { return captionWidth(vg, label); });
    chipsBottom_ = chipsBottom(g, chips_);
}

void PresetBrowser::draw(NVGcontext* vg) {
    if (!presetUi_.browserOpen) return;
    const Rect b = rect();
    roundedRectPath(vg, b, 4.0f);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);
    // The inset of half the stroke's width keeps the border inside the background.
    roundedRectPath(vg, {b.x + 0.5f, b.y + 0.5f, b.width - 1.0f, b.height - 1.0f}, 4.0f);
    nvgStrokeWidth(vg, 1.0f);
    nvgStrokeColor(vg, colour(kTextFaint));
    nvgStroke(vg);

    layOutChips(vg, geometry());
    // Asked for again because layOutChips has just changed chipsBottom_. The earlier geometry
    // could put the separator and list over a newly added chip line, and view() below has to use
    // the same rows per column as g.
    const BrowserGeometry g = geometry();
    drawChips(vg);
    drawSearch(vg, g);

    const BrowserView v = view();
    drawCaption(vg, g.count.x, g.count.y, browserCountText(v.filtered.size(), listingFailed_), colour(kTextDim),
                kAlignLeft + kAlignMiddle);
    drawButton(vg, g.close, "Close", false, pointerIn(g.close));
    nvgBeginPath(vg);
    nvgRect(vg, g.separator.x, g.separator.y, g.separator.width, g.separator.height);
    nvgFillColor(vg, colour(kRule));
    nvgFill(vg);
    drawList(vg, g, v);
}

// The All chip has an empty value, so it shows as chosen when no category is set. The favourites
// chip reads its own flag and can be lit beside any category.
void PresetBrowser::drawChips(NVGcontext* vg) {
    const NVGcolor accent = paletteColour(&Palette::accent, kTextBright);
    for (const BrowserChip& chip : chips_) {
        const bool hot = pointerIn(chip.rect);
        if (!chip.star) {
            drawButton(vg, chip.rect, chip.label, chip.value == presetUi_.category, hot);
            continue;
        }
        const bool selected = presetUi_.favouritesOnly;
        drawKeyCap(vg, chip.rect, colour(hot ? kKeyHover : kKeyFace));
        const Rect face = rowRect(chip.rect);
        const float middle = face.y + face.height * 0.5f;
        drawStar(vg, chip.rect.x + 17.5f, middle, accent, selected);
        drawCaption(vg, chip.rect.x + 29.0f, middle, chip.label, colour(selected || hot ? kTextBright : kTextDim),
                    kAlignLeft + kAlignMiddle);
    }
}

void PresetBrowser::drawSearch(NVGcontext* vg, const BrowserGeometry& g) {
    const Rect s = g.search;
    const std::string* typed = editBuffer();
    const NVGcolor accent = paletteColour(&Palette::accent, kTextBright);
    roundedRectPath(vg, {s.x + 0.5f, s.y + 0.5f, s.width - 1.0f, 31.0f}, 3.0f);
    nvgStrokeWidth(vg, 1.0f);
    nvgStrokeColor(vg, typed ? accent : colour(kRule));
    nvgStroke(vg);

    // The scissor cuts off text longer than the field. The save and restore around it keep the
    // clip from reaching whatever is drawn next.
    nvgSave(vg);
    nvgIntersectScissor(vg, s.x, s.y, s.width, s.height);
    const std::string& text = typed ? *typed : presetUi_.search;
    // An open edit with no text yet takes this branch too, so the caret shows instead of the
    // placeholder.
    if (typed || !text.empty()) {
        const float w = drawText(vg, s.x + 8.0f, s.y + 16.0f, text, kFontMono, 12.0f,
                                 paletteColour(&Palette::accentText, kTextBright), kAlignLeft + kAlignMiddle, 0.0f);
        if (typed) {
            nvgBeginPath(vg);
            nvgRect(vg, s.x + 8.0f + w + 1.0f, s.y + 10.0f, 1.0f, 12.0f);
            nvgFillColor(vg, accent);
            nvgFill(vg);
        }
    } else {
        drawCaption(vg, s.x + 8.0f, s.y + 16.0f, "Search", colour(kTextFaint), kAlignLeft + kAlignMiddle);
    }
    nvgRestore(vg);
}

void PresetBrowser::drawList(NVGcontext* vg, const BrowserGeometry& g, const BrowserView& v) {
    if (v.filtered.empty()) {
        drawCaption(vg, g.x0 + g.innerWidth / 2.0f, g.listTop + 24.0f, "No preset found", colour(kTextDim),
                    kAlignCentre + kAlignMiddle);
        return;
    }
    const NVGcolor accent = paletteColour(&Palette::accent, kTextBright);
    const std::string& current = presets_.presetName();
    nvgSave(vg);
    nvgIntersectScissor(vg, g.x0, g.listTop, g.innerWidth, g.listBottom - g.listTop);
    // Only the columns in view are visited: the list may hold thousands of rows.
    const auto perColumn = static_cast<std::size_t>(g.rowsPerColumn);
    // With 20 rows per column, first column 2 and 4 columns in view, this visits rows 40 to 119,
    // or fewer when the list ends sooner.
    const std::size_t first = static_cast<std::size_t>(presetUi_.firstColumn) * perColumn;
    const std::size_t end =
        std::min(v.rows.size(), static_cast<std::size_t>(presetUi_.firstColumn + g.columns) * perColumn);
    for (std::size_t i = first; i < end; ++i) {
        const Rect r = g.row(i, presetUi_.firstColumn);
        if (r.x < g.x0 - 1.0f || r.x >= g.x0 + g.innerWidth) continue;
        const float middle = r.y + r.height * 0.5f;
        const BrowserRow& row = v.rows[i];
        if (!row.entry) {
            drawCaption(vg, r.x + 8.0f, middle, row.text, colour(kTextDim), kAlignLeft + kAlignMiddle);
            continue;
        }
        const bool isCurrent = row.entry->name == current;
        const bool hot = pointerIn(r);
        if (isCurrent || hot) {
            roundedRectPath(vg, r, 3.0f);
            nvgFillColor(vg, isCurrent ? withAlpha(accent, 0.16f) : colour(kKeyFace));
            nvgFill(vg);
        }
        const bool favourite = row.entry->favourite;
        const bool starHot = hot && pointer_.x - r.x < kStarWidth;
        // A star under the pointer is filled as a preview, at half strength unless the preset is
        // already a favourite.
        drawStar(vg, r.x + 12.0f, r.y + 12.0f, withAlpha(accent, favourite ? 1.0f : 0.5f), favourite || starHot);
        const NVGcolor text = isCurrent ? paletteColour(&Palette::accentText, kTextBright)
                                        : colour(hot ? kTextBright : kTextDim);
        drawText(vg, r.x + 24.0f, middle, row.text, kFontMono, 12.0f, text, kAlignLeft + kAlignMiddle, 0.0f);
    }
    nvgRestore(vg);
}

} // namespace kit::ui
