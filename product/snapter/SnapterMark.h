#pragma once
#include "kit/brand/MarkPath.h"

namespace ozr {

// One hit: a flat line, a sharp rise and a smooth fall back to the line.
kit::glyph::MarkPath snapterMark();

} // namespace ozr
