#pragma once
#include <array>
#include <cstdint>

namespace kit {

struct NoteEvent {
    std::uint32_t time = 0; // frames from the start of the process call
    std::uint8_t on = 0;
    std::int16_t key = 0;
    std::int16_t channel = 0;
    float velocity = 0.0f;
    std::int32_t noteId = -1;
};

// Note input collected for one process call, in time order. Audio thread only.
struct NoteQueue {
    static constexpr std::uint64_t kCapacity = 1024;

    std::array<NoteEvent, kCapacity> notes{};
    std::uint64_t count = 0;
    std::uint64_t readPos = 0;
    std::uint64_t overflow = 0;
};

void clearNotes(NoteQueue& q);
// Inserts after every note of the same or an earlier time; counts the note as lost when full.
void insertNote(NoteQueue& q, const NoteEvent& n);

} // namespace kit
