#pragma once
#include <cstdint>

namespace kit {

enum class PluginMode : std::int32_t {
    Effect = 0,          // plain audio effect, no note input
    EffectWithNotes = 1, // audio effect with a note input
    NoteInput = 2,       // note-input product without an audio input
};

} // namespace kit
