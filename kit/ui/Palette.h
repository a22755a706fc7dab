#pragma once
#include <cstdint>
#include <span>
#include <string_view>

namespace kit::ui {

// A product's five accent colours, each 0x00RRGGBB (the top byte is ignored).
struct Palette {
    std::string_view name;
    std::uint32_t accent;
    std::uint32_t accentHover;
    std::uint32_t accentDim;
    std::uint32_t accentText;
    std::uint32_t onAccent;
};

std::span<const Palette> paletteTable();
// The first row whose name matches exactly, or null.
const Palette* findPalette(std::string_view name);

// The palette all drawing uses; the editor window sets it at the start of every frame
// (main thread only), so drawing code never keeps a palette across frames.
extern const Palette* currentPalette;

} // namespace kit::ui
