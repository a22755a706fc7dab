#pragma once
#include <array>
#include <atomic>
#include <cstdint>

namespace kit {

enum class EditKind : std::uint8_t { GestureBegin = 0, Value = 1, GestureEnd = 2 };

struct EditEvent {
    EditKind kind = EditKind::Value;
    std::uint32_t paramId = 0;
    double value = 0.0;
};

// Editor edits on their way to the host: a ring of 512 slots that holds at most 511 events
// (full when the write index is one behind the read index). Single producer, the main thread;
// single consumer, whichever thread runs process or the parameters flush. The producer writes
// the slot before publishing the write index, the consumer reads it before publishing the
// read index.
class EditEventQueue {
public:
    static constexpr std::uint64_t kSlots = 512;
    static constexpr std::uint64_t kCapacity = kSlots - 1;

    // Producer side. False, dropping the event, when the queue is full.
    bool push(const EditEvent& e);
    // Consumer side. False when the queue is empty.
    bool pop(EditEvent& out);

private:
    std::array<EditEvent, kSlots> slots_{};
    std::atomic<std::uint64_t> write_{0};
    std::atomic<std::uint64_t> read_{0};
};

} // namespace kit
