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

// Editor edits on their way to the host. Single producer (the main thread), single
// consumer (whichever thread runs process or the parameters flush). Holds 511 events.
struct EditEventQueue {
    static constexpr std::uint64_t kSlots = 512;

    std::array<EditEvent, kSlots> slots{};
    std::atomic<std::uint64_t> write{0};
    std::atomic<std::uint64_t> read{0};
};

// Producer side. False, dropping the event, when the queue is full.
bool pushEdit(EditEventQueue& q, const EditEvent& e);
// Consumer side. False when the queue is empty.
bool popEdit(EditEventQueue& q, EditEvent& out);

} // namespace kit
