#pragma once
#include <cstdint>

// A palette is plain data: a product's brand holds one, the plug-in core passes it on without
// drawing anything, and the drawing code reads the one of the frame it draws.
namespace kit::ui {

// A product's five accent colours, each 0x00RRGGBB (the top byte is ignored).
struct Palette {
    std::uint32_t accent;
    std::uint32_t accentHover;
    std::uint32_t accentDim;
    std::uint32_t accentText;
    std::uint32_t onAccent;
};

// The palette all drawing uses; the editor window sets it at the start of every frame
// (main thread only), so drawing code never keeps a palette across frames. Defined with the
// drawing code.
extern const Palette* currentPalette;

} // namespace kit::ui
