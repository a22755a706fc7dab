/*
 * Turns the kit's own colour forms into NanoVG colours: fixed Rgb neutrals, packed 0x00RRGGBB
 * values and roles of the current palette, with a fallback while no palette is set.
 */
#include "kit/ui/Colours.h"

#include "kit/brand/Palette.h"

namespace kit::ui {

const Palette* currentPalette = nullptr;

NVGcolor colour(Rgb c) { return nvgRGB(c.r, c.g, c.b); }

NVGcolor colour(std::uint32_t rgb) {
    // 0x00FF8040 gives red 255, green 128 and blue 64.
    return nvgRGB(static_cast<unsigned char>((rgb >> 16) & 0xFF), static_cast<unsigned char>((rgb >> 8) & 0xFF),
                  static_cast<unsigned char>(rgb & 0xFF));
}

NVGcolor withAlpha(NVGcolor c, float a) { return nvgTransRGBAf(c, a); }

NVGcolor lipColour() { return nvgLerpRGBA(colour(kKeyFace), colour(kWell), 0.5f); }

NVGcolor paletteColour(std::uint32_t Palette::*role, Rgb fallback) {
    return currentPalette ? colour(currentPalette->*role) : colour(fallback);
}

} // namespace kit::ui
