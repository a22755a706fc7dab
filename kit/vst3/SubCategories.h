#pragma once
#include <cstddef>

namespace kit::vst3 {

// The VST3 sub-category text ("Fx|Dynamics") for a CLAP feature list: the main kind
// first, then the categories the features name, each once, in feature order. Written into
// out, cut at whole entries to fit capacity.
void subCategoriesFor(const char* const* features, char* out, std::size_t capacity);

} // namespace kit::vst3
