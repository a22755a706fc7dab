#pragma once
#include <cstdint>

#include "kit/plugin/NoteQueue.h"

namespace kit {

// One sub-block as a product sees it: stereo in and out, the transport at its first frame
// and the notes that fall inside it (times relative to its first frame).
struct ProcessBlock {
    const float* inputs[2] = {nullptr, nullptr};
    float* outputs[2] = {nullptr, nullptr};
    std::uint32_t frames = 0;
    const float* sidechain[2] = {nullptr, nullptr};
    bool playing = false;
    double tempo = 120.0;
    double beatPosition = 0.0;
    double barStart = 0.0;
    std::uint32_t timeSignature[2] = {4, 4};
    const NoteEvent* notes = nullptr;
    std::uint64_t noteCount = 0;
};

} // namespace kit
