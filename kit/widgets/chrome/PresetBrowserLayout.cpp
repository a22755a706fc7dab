/*
 * Computes where the browser's parts lie and which rows its list has, without drawing or keeping
 * state. browserGeometry comes first, as flowChips needs its inner area; chipsBottom then measures
 * the chips, and a second browserGeometry with that value gives the final list area. Its
 * rowsPerColumn must be the one given to browserRows and lastFirstColumn, or headings and scroll
 * limits will not match the columns that row() produces.
 */
#include "kit/widgets/chrome/PresetBrowserLayout.h"

#include <algorithm>
#include <cmath>

namespace kit::ui {
namespace {

constexpr float kRowHeight = 24.0f;
constexpr float kChipHeight = 24.0f;
constexpr float kChipGap = 8.0f;
// Chip height plus gap, 24 + 8, so lines are as far apart as neighbouring chips.
constexpr float kChipLine = 32.0f;
// Makes the favourites chip 41 wider than its label: 12 of margin, the star, a gap up to the label
// at 29, and 12 of margin again.
constexpr float kStarRoom = 17.0f;

} // namespace

// Rows fill a column downwards before the next one starts. With 20 rows per column and first
// column 1, row 45 is sixth in the second visible column: x0 + columnWidth, listTop + 120. The
// subtraction is signed so that columns scrolled off to the left come out negative instead of
// wrapping.
Rect BrowserGeometry::row(std::size_t i, int firstColumn) const {
    const auto r = static_cast<std::size_t>(rowsPerColumn);
    const auto column = static_cast<float>(static_cast<long>(i / r) - firstColumn);
    return {x0 + columnWidth * column, listTop + kRowHeight * static_cast<float>(i % r), columnWidth - 8.0f, kRowHeight};
}

// A browser at (16, 48) sized 968 by 636 with one chip line has an inner width of 936 and a list
// from 144 to 668. That gives 524 / 24 = 21 rows per column and 936 / 184 = 5 columns, each
// stretched to 187.2.
BrowserGeometry browserGeometry(Rect b, float chipsBottom) {
    BrowserGeometry g;
    g.x0 = b.x + 16.0f;
    g.innerWidth = b.width - 32.0f;
    const float sw = std::min(320.0f, g.innerWidth / 2.0f);
    g.search = {g.x0, b.y + 16.0f, sw, 32.0f};
    g.count = {g.x0 + sw + 16.0f, b.y + 32.0f};
    g.close = {g.x0 + g.innerWidth - 64.0f, b.y + 16.0f, 64.0f, 32.0f};
    g.chipsTop = b.y + 56.0f;
    g.chipsBottom = std::max(b.y + 80.0f, chipsBottom);
    g.separator = {g.x0, g.chipsBottom + 8.0f, g.innerWidth, 1.0f};
    g.listTop = g.chipsBottom + 16.0f;
    g.listBottom = b.y + b.height - 16.0f;
    const int rows = static_cast<int>((g.listBottom - g.listTop) / kRowHeight);
    // At least 1 even when the list area is tiny or negative, because the row arithmetic divides
    // by this number.
    g.rowsPerColumn = rows < 2 ? 1 : rows;
    const int columns = static_cast<int>(g.innerWidth / 184.0f);
    g.columns = columns < 2 ? 1 : columns;
    g.columnWidth = g.innerWidth / static_cast<float>(g.columns);
    return g;
}

std::vector<BrowserChip> flowChips(const BrowserGeometry& g, const std::vector<std::string>& categories,
                                   const std::function<float(std::string_view)>& width) {
    std::vector<BrowserChip> chips;
    chips.push_back({{}, "All", "", false});
    for (const std::string& c : categories) chips.push_back({{}, c, c, false});
    chips.push_back({{}, "Favourites", "", true});

    float x = g.x0;
    float y = g.chipsTop;
    for (BrowserChip& chip : chips) {
        const float w = width(chip.label) + 24.0f + (chip.star ? kStarRoom : 0.0f);
        const bool firstOfLine = x == g.x0;
        // A chip wider than the whole inner area stays on its line when it is first there, since
        // wrapping would just leave an empty line above it.
        if (!firstOfLine && x + w > g.x0 + g.innerWidth) {
            x = g.x0;
            y += kChipLine;
        }
        chip.rect = {x, y, w, kChipHeight};
        x += w + kChipGap;
    }
    return chips;
}

float chipsBottom(const BrowserGeometry& g, const std::vector<BrowserChip>& chips) {
    float bottom = g.chipsTop + kChipHeight;
    for (const BrowserChip& c : chips) bottom = std::max(bottom, c.rect.y + c.rect.height);
    return bottom;
}

std::vector<BrowserRow> browserRows(const std::vector<PresetEntry>& filtered, bool allCategories, int rowsPerColumn) {
    std::vector<BrowserRow> rows;
    rows.reserve(filtered.size() + 16);
    const auto r = static_cast<std::size_t>(rowsPerColumn);
    for (std::size_t i = 0; i < filtered.size(); ++i) {
        const PresetEntry& e = filtered[i];
        // Compares neighbours only, so the entries must come grouped by category; a category that
        // turns up again later gets a second heading.
        if (allCategories && (i == 0 || e.category != filtered[i - 1].category)) {
            // With 4 rows per column and 3 rows so far, the heading would take the column's last
            // place; the spacer fills it and the heading opens the next column. With 1 row per
            // column every place is the last, so no spacer is used.
            if (r > 1 && rows.size() % r == r - 1) rows.push_back({});
            rows.push_back({e.category, nullptr});
        }
        rows.push_back({e.name, &e});
    }
    return rows;
}

std::string browserCountText(std::size_t shown, bool listingFailed) {
    std::string s = std::to_string(shown) + (shown == 1 ? " preset" : " presets");
    if (listingFailed) s += ", user folder unreadable";
    return s;
}

int lastFirstColumn(std::size_t rowCount, int rowsPerColumn, int columns) {
    const auto r = static_cast<std::size_t>(rowsPerColumn);
    // Rounds up so that a part-filled column counts: 85 rows at 20 per column use 5 columns, and
    // with 4 visible the limit is 1.
    const long used = static_cast<long>((rowCount + r - 1) / r);
    return static_cast<int>(std::max(0L, used - columns));
}

} // namespace kit::ui
