#pragma once
#include <string_view>

#include "kit/brand/MarkPath.h"
#include "kit/brand/Palette.h"

namespace kit {

// Who makes a product and how its editor looks, as the product hands it over in its
// definition. The framework shows and files by this record alone: it knows no maker of its own.
struct Brand {
    // The header: the maker's title, drawn as it is written, before the product's name, and a
    // line under it (drawn upper-cased; none when empty).
    std::string_view makerTitle{};
    std::string_view creditLine{};
    // The help overlay's credit, in the product card's corner; none when empty.
    std::string_view creditText{};
    // A maker's prefix that the header leaves off the start of the descriptor's name
    // ("acme Synth" shows as "SYNTH"); none when empty.
    std::string_view namePrefix{};
    // The maker's folder of user presets, below the user data folder; "/" nests folders. Each
    // plug-in's presets go into a folder of its id inside it. Changing it moves no user's presets.
    std::string_view presetFolder{};
    ui::Palette palette{};
    glyph::MarkPath mark{};
};

} // namespace kit
