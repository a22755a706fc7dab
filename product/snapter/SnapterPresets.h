#pragma once
#include <span>

#include "kit/presets/FactoryPreset.h"

namespace ozr {

// The sixteen factory presets in the order shown, built on first use and shared by every
// instance until the program ends. Any thread may ask; the first call builds them.
std::span<const kit::FactoryPreset> snapterFactoryPresets();

} // namespace ozr
