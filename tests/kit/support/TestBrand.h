#pragma once
// The brands of the framework's test products. kTestBrand has the company's texts and preset
// folder, as the test products have its ids (the preset tests' paths name the folder);
// kAcmeBrand is a maker of no product of ours, for the tests that show the framework takes
// everything from the brand.
#include "kit/brand/Brand.h"

namespace kit::test {

// A light violet: its accent, dim accent and on-accent differ from each other and from every
// neutral colour.
inline constexpr ui::Palette kLavender{0xD4BDFF, 0xE1D2FF, 0x262032, 0xD4BDFF, 0x121113};
// A neutral grey.
inline constexpr ui::Palette kGraphite{0xA4A4A4, 0xB4B4B4, 0x242424, 0xA4A4A4, 0x121212};

constexpr Brand testBrand(const ui::Palette& palette, glyph::MarkPath mark = {}) {
    return {.makerTitle = "QUORVIK",
            .creditLine = "by Mr. ozr",
            .creditText = "Quorvik by Mr. ozr",
            .namePrefix = "ozr ",
            .presetFolder = "Quorvik",
            .palette = palette,
            .mark = mark};
}

inline constexpr Brand kTestBrand = testBrand(kGraphite);

inline constexpr glyph::MarkCommand kAcmeMark[] = {{0, 0.2f, 0.2f, 0, 0, 0, 0}, {1, 0.8f, 0.8f, 0, 0, 0, 0}};

// Every text, the folder and each colour role differ from the company's.
inline constexpr Brand kAcmeBrand{
    .makerTitle = "ACME",
    .creditLine = "tools for tests",
    .creditText = "Acme tools for tests",
    .namePrefix = "acme ",
    .presetFolder = "Acme/Audio Tools",
    .palette = {0x55DDAE, 0x68EDBE, 0x062B1F, 0xF76A00, 0x0F1311},
    .mark = {kAcmeMark, 2},
};

} // namespace kit::test
