#include "product/snapter/SnapterBrand.h"

#include "product/snapter/SnapterMark.h"

namespace ozr {

const kit::Brand kSnapterBrand{
    .makerTitle = "QUORVIK",
    .creditLine = "by Mr. ozr",
    .creditText = "Quorvik by Mr. ozr",
    .namePrefix = "ozr ",
    // Users' presets are already there: it never changes.
    .presetFolder = "Quorvik",
    .palette = {0xD4BDFF, 0xE1D2FF, 0x262032, 0xD4BDFF, 0x121113},
    .mark = snapterMark(),
};

} // namespace ozr
