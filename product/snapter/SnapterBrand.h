#pragma once
#include "kit/brand/Brand.h"

namespace ozr {

// Quorvik's texts and preset folder, with Snapter's lavender palette and its mark.
extern const kit::Brand kSnapterBrand;

} // namespace ozr
