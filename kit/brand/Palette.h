#pragma once
#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// The palette table is plain data: the plug-in core keeps a row pointer without drawing
// anything, and the drawing code reads the row of the frame it draws.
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

inline constexpr std::array<Palette, 11> kPalettes{{
    {"ember", 0xF76A00, 0xFF8342, 0x3F1600, 0xF76A00, 0x16100E},
    {"mint", 0x55DDAE, 0x68EDBE, 0x062B1F, 0x55DDAE, 0x0F1311},
    {"azure", 0x4C8DFF, 0x689FFF, 0x112342, 0x4C8DFF, 0x0F1216},
    {"graphite", 0xA4A4A4, 0xB4B4B4, 0x242424, 0xA4A4A4, 0x121212},
    {"teal", 0x00B4BB, 0x2DC4CB, 0x032A2C, 0x00B4BB, 0x0F1213},
    {"orchid", 0xE67DE3, 0xF78DF4, 0x341833, 0xE67DE3, 0x141014},
    {"amber", 0xC39800, 0xD3A827, 0x2E2202, 0xC39800, 0x13110E},
    {"lavender", 0xD4BDFF, 0xE1D2FF, 0x262032, 0xD4BDFF, 0x121113},
    {"apricot", 0xEDB793, 0xFEC7A3, 0x2F2017, 0xEDB793, 0x131110},
    {"coral", 0xEA6744, 0xFC7754, 0x3C180E, 0xEA6744, 0x15100F},
    {"aqua", 0x6DFADC, 0xBAFFED, 0x032B24, 0x6DFADC, 0x0F1311},
}};

inline std::span<const Palette> paletteTable() { return kPalettes; }

// The first row whose name matches exactly, or null.
inline const Palette* findPalette(std::string_view name) {
    for (const Palette& p : kPalettes)
        if (p.name == name) return &p;
    return nullptr;
}

// The palette all drawing uses; the editor window sets it at the start of every frame
// (main thread only), so drawing code never keeps a palette across frames. Defined with the
// drawing code.
extern const Palette* currentPalette;

} // namespace kit::ui
