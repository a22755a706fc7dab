#pragma once
#include <cstdint>

#include "kit/brand/Palette.h"
#include "nanovg.h"

namespace kit::ui {

struct Rgb {
    std::uint8_t r, g, b;
};

// The warm near-black neutrals shared by every product.
inline constexpr Rgb kBackground{18, 17, 16};
inline constexpr Rgb kPanel{27, 25, 23};
inline constexpr Rgb kKeyFace{42, 39, 36};
inline constexpr Rgb kKeyHover{52, 48, 44};
inline constexpr Rgb kWell{5, 5, 5};
inline constexpr Rgb kRule{47, 43, 40};
inline constexpr Rgb kTextBright{236, 231, 225};
inline constexpr Rgb kTextDim{155, 148, 139};
inline constexpr Rgb kTextFaint{122, 115, 107};

NVGcolor colour(Rgb c);
// A palette colour, 0x00RRGGBB; the top byte is ignored.
NVGcolor colour(std::uint32_t rgb);
// The colour with its alpha replaced by a.
NVGcolor withAlpha(NVGcolor c, float a);
// The lip under key caps: halfway between KeyFace and Well.
NVGcolor lipColour();
// The frame's accent (currentPalette); TextDim when no palette is set.
// One role of the frame's palette (currentPalette) as a NanoVG colour; the fallback while
// no palette is set.
NVGcolor paletteColour(std::uint32_t Palette::*role, Rgb fallback = kTextDim);

} // namespace kit::ui
