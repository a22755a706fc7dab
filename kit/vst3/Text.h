#pragma once
// Text between the CLAP side (UTF-8) and the VST3 side (UTF-16 and fixed-size 8-bit fields).
// None of these allocate.
#include <cstddef>

#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// Copies at most capacity - 1 bytes and terminates; a cut never splits a UTF-8 sequence.
void copyUtf8(Steinberg::char8* out, std::size_t capacity, const char* text);
// Converts UTF-8 to UTF-16, cut to capacity - 1 units and terminated; invalid bytes become U+FFFD.
void copyUtf8ToUtf16(Steinberg::char16* out, std::size_t capacity, const char* text);
// Converts terminated UTF-16 to UTF-8; false when it does not fit (out is then empty).
bool copyUtf16ToUtf8(char* out, std::size_t capacity, const Steinberg::char16* text);

} // namespace kit::vst3
