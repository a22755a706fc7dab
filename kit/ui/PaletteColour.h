#pragma once
#include <cstdint>

#include "kit/ui/Colours.h"
#include "kit/ui/Palette.h"

namespace kit::ui {

// One role of the frame's palette as a NanoVG colour; TextDim while no palette is set.
inline NVGcolor paletteColour(std::uint32_t Palette::*role) {
    return currentPalette ? colour(currentPalette->*role) : colour(kTextDim);
}

} // namespace kit::ui
