#pragma once
#include "kit/plugin/ProductDefinition.h"

namespace ozr {

// Snapter as kit gets it, less the editor part: the descriptor, the parameter table, the
// brand, the mode and the constructor. Programs that link no drawing code (the benchmark)
// make Snapter from it; the plug-in module hands kit kSnapterWithEditor.
extern const kit::ProductDefinition kSnapterWithoutEditor;

} // namespace ozr
