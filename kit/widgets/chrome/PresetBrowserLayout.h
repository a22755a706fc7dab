#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "kit/presets/PresetEntry.h"
#include "kit/ui/Geometry.h"

// The preset browser's geometry as plain data: where its fields, chips and rows lie and
// which rows the filtered list makes. The widget draws and hit-tests from these.
namespace kit::ui {

// A category chip, or the favourites chip (star); its value is the category it chooses.
struct BrowserChip {
    Rect rect;
    std::string label;
    std::string value;
    bool star = false;
};

// A row of the list: a preset (entry set), a category heading (text, no entry) or a spacer
// (neither). Text and entry point into the filtered list the rows were built from.
struct BrowserRow {
    std::string_view text;
    const PresetEntry* entry = nullptr;
};

struct BrowserGeometry {
    float x0 = 0.0f;         // left edge of the inner area
    float innerWidth = 0.0f; // IW
    Rect search;
    Point count; // left end, vertical middle of the count text
    Rect close;
    float chipsTop = 0.0f;
    float chipsBottom = 0.0f;
    Rect separator;
    float listTop = 0.0f;
    float listBottom = 0.0f;
    int rowsPerColumn = 1; // R
    int columns = 1;       // C, the columns in view
    float columnWidth = 0.0f;

    // Row i with the given first visible column; columns left of it lie left of x0.
    Rect row(std::size_t i, int firstColumn) const;
    // Whether the row lies wholly across the inner area, so that it takes clicks.
    bool wholeRow(const Rect& r) const { return r.x >= x0 && r.x + r.width <= x0 + innerWidth; }
};

// The geometry of a browser in the given rectangle, with the chips ending at chipsBottom
// (the first line's bottom while no chips were laid out).
BrowserGeometry browserGeometry(Rect browser, float chipsBottom);

// "All", one chip per category in first-seen order, then "Favourites", flowed from the chips'
// top left: a chip that would pass the inner area's right edge starts a new line, unless it
// is the first of its line. width measures a label in the caption style.
std::vector<BrowserChip> flowChips(const BrowserGeometry& g, const std::vector<std::string>& categories,
                                   const std::function<float(std::string_view)>& width);
// The larger of the first line's bottom and the lowest chip bottom.
float chipsBottom(const BrowserGeometry& g, const std::vector<BrowserChip>& chips);

// The rows of a filtered list. With all categories shown, each category starts with a
// heading, and a heading that would be the last row of a column is pushed to the next column
// behind a spacer; with one category chosen there are preset rows only.
std::vector<BrowserRow> browserRows(const std::vector<PresetEntry>& filtered, bool allCategories, int rowsPerColumn);

// The count beside the search field; a folder that could not be read is said there, since
// its presets are missing from the list.
std::string browserCountText(std::size_t shown, bool listingFailed);

// The last column a wheel may scroll to: all rows' columns less the visible ones, at least 0.
int lastFirstColumn(std::size_t rowCount, int rowsPerColumn, int columns);

} // namespace kit::ui
