/*
 * Numbers the parameters from zero, as both ids and table positions.
 */
#pragma once
#include <array>
#include <cstdint>

#include "kit/params/ParamSpec.h"

namespace ozr {

enum SnapterParam : std::uint32_t {
    kAttack = 0,
    kSustain = 1,
    kSpeed = 2,
    kClip = 3,
    kMix = 4,
    kDelta = 5,
    kLookahead = 6,
    // Keep this one above the last id.
    kSnapterParamCount = 7,
};

extern const std::array<kit::ParamSpec, kSnapterParamCount> kSnapterParams;

} // namespace ozr
