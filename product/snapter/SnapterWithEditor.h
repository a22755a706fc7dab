#pragma once
#include "kit/plugin/ProductDefinition.h"

namespace ozr {

// Snapter as its plug-in module hands it to kit: kSnapterWithoutEditor with the editor
// window and Snapter's layout.
extern const kit::ProductDefinition kSnapterWithEditor;

} // namespace ozr
