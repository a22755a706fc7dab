#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "kit/clapapi/ClapApi.h"

namespace kit {

struct NoteEvent {
    std::uint32_t time = 0; // frames from the start of the process call
    std::uint8_t on = 0;
    std::int16_t key = 0;
    std::int16_t channel = 0;
    float velocity = 0.0f;
    std::int32_t noteId = -1;
};

// Note input collected for one process call, kept in time order and handed out sub-block by
// sub-block. Audio thread only.
class NoteQueue {
public:
    static constexpr std::uint64_t kCapacity = 1024;

    // Empties the queue, its read position and its overflow count.
    void clear();
    // Inserts after every note of the same or an earlier time; counts the note as lost when full.
    void insert(const NoteEvent& n);
    // Collects the note-on, note-off and MIDI note events of port 0 from a whole event list;
    // times are limited to the call's last frame.
    void collect(const clap_input_events* in, std::uint32_t frames);
    // The unread notes before frame end, their times made relative to frame start (a time
    // before start becomes 0); the read position moves past them.
    std::span<NoteEvent> takeUntil(std::uint32_t start, std::uint32_t end);

    std::uint64_t count() const { return count_; }
    std::uint64_t overflow() const { return overflow_; }
    const NoteEvent& operator[](std::uint64_t i) const { return notes_[i]; }

private:
    std::array<NoteEvent, kCapacity> notes_{};
    std::uint64_t count_ = 0;
    std::uint64_t readPos_ = 0;
    std::uint64_t overflow_ = 0;
};

} // namespace kit
