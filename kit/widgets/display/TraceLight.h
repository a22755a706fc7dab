#pragma once
#include <cstddef>
#include <span>
#include <vector>

namespace kit::ui {

class WorkerPool;

// The light the traces shine onto the live display, drawn on the CPU into one level per
// device pixel and shown over the display as one image in the palette's accent colour,
// added to what lies below. A line of a thousand points costs a software rasteriser such as
// llvmpipe milliseconds to set up per stroke; here it costs a walk over the pixels it lights.
//
// Coordinates are logical units from the display's corner. A line is a list of values y[j],
// one per column: the polyline through the points (j, y[j]). Light adds up like the additive
// blending it stands for; a level of 1 is the accent at full strength. With workers, bands and
// strokes light their pixel columns in parts at once; each pixel adds up the same either way.
// One thread at a time: the main thread, or the display's own while it reads ahead.
struct TraceLight {
    int width = 0;     // pixels
    int height = 0;
    float zoom = 1.0f; // pixels per logical unit
    std::vector<float> level; // row-major, width x height
    // What each pixel column keeps of what the display shows beneath the light, 1 for all.
    std::vector<float> keep;
    // The rows [firstLit, endLit) hold all the light; outside them every level is 0.
    int firstLit = 0;
    int endLit = 0;
    // The rows [firstBeneath, endBeneath) hold all that traces drew beneath the light (over the
    // display's own ground), which a shade darkens too.
    int firstBeneath = 0;
    int endBeneath = 0;
    // Kept between frames so that drawing allocates nothing: the extent of each line in
    // each pixel column, in pixels, and the rows a stroke visits in one column.
    std::vector<float> spanTop, spanBottom;
    struct RowRun {
        int first;
        int end;
    };
    // Per part of the columns: the rows a stroke visits in one column, and the rows lit.
    std::vector<std::vector<RowRun>> rowRuns;
    // Per part of the columns: the squared distance to a stroke's path of each row visited.
    std::vector<std::vector<float>> nearest;
    std::vector<RowRun> partLit;
    // The pixel columns of each dimming of one call, and the keep of the partly covered ones
    // at its ends.
    struct DimSpan {
        int first, end;
        float keep, firstKeep, lastKeep;
    };
    std::vector<DimSpan> dimSpans;
    // Threads that share out the columns, or null to light them all on the calling thread.
    WorkerPool* workers = nullptr;
};

// The image stores level / kLightHeadroom: light up to twice the accent's strength keeps its
// steps, and brighter light saturates an accent whose every component is at least one half.
inline constexpr float kLightHeadroom = 2.0f;

// Makes the light width x height pixels and dark; at an unchanged size it clears only the
// rows that were lit.
void resetLight(TraceLight& light, int width, int height, float zoom);

// Notes that a trace drew beneath the light between the heights top and bottom (logical), with
// a soft edge of up to a pixel.
void noteBeneath(TraceLight& light, float top, float bottom);

// Adds alpha over the band between the lines top and bottom (n values each, top[j] <=
// bottom[j]), in proportion to the share of each pixel the band covers.
void addBand(TraceLight& light, const float* top, const float* bottom, std::size_t n, float alpha);

// One stroke of a path: alpha over the pixels within width / 2 of it, with a one-pixel soft
// edge; a stroke thinner than a pixel is drawn one pixel wide and fainter.
struct StrokePass {
    float width; // logical units
    float alpha;
};

// Strokes the lines (n values each) as one path, each of up to four passes in turn: where
// lines meet or overlap, a pass lights a pixel once. Only the rows between clipTop and clipBottom
// (logical) are lit, each by the share of it that lies between them.
void addStroke(TraceLight& light, std::span<const float* const> lines, std::size_t n,
               std::span<const StrokePass> passes, float clipTop, float clipBottom);

// Darkens the columns from x to x + w to keep (0 to 1) of their brightness: the light drawn
// so far and what the display shows beneath the light. A pixel column partly inside keeps
// in proportion.
void dimColumns(TraceLight& light, float x, float w, float keep);
// Several dimmings at once, in order, as many calls of the above would do them.
struct ColumnDim {
    float x, w, keep;
};
void dimColumns(TraceLight& light, std::span<const ColumnDim> dims);

// The darkening's bytes, one per column: 1 - keep as 0 to 255. False when nothing is dark.
bool shadeBytes(const TraceLight& light, std::vector<unsigned char>& out);

// The light and the darkening as one picture to lay over the display, premultiplied RGBA, for
// the rows [first, end) only (out is resized to the whole picture): each pixel's colour is its
// light byte (level / kLightHeadroom as 0 to 255) times tint, at most 1, and its alpha the
// column's shade byte (0 without shade). Laid over with (1, 1 - alpha) blending, it darkens what lies below
// by the shade and adds the light, in one pass over the display.
void lightPicture(const TraceLight& light, const std::vector<unsigned char>* shade, const float tint[3], int first,
                  int end, std::vector<unsigned char>& out);

} // namespace kit::ui
