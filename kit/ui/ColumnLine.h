#pragma once
#include <cstddef>
#include <vector>

namespace kit::ui {

// How far, in logical units, a point left out of a trace's line may lie from the line drawn:
// a tenth of a unit, well under a pixel at any zoom.
inline constexpr float kColumnLineTolerance = 0.1f;

// A trace's line has one point per pixel column: y[j] at x = j. Most of those points lie on
// the straight line between their neighbours (silence, a steady level, a slow fade), and
// every point costs the rasteriser a join in every stroke. This picks the points the line
// needs: every point left out lies within `tolerance` (measured vertically, so at most that
// far from the line) of the segment between the kept points on either side. The first and
// last points are always kept; out gets the kept columns in order, and allocates only when
// it must grow.
void keptColumns(const float* y, std::size_t n, float tolerance, std::vector<std::size_t>& out);

} // namespace kit::ui
