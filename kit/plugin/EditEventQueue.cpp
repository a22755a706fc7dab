#include "kit/plugin/EditEventQueue.h"

namespace kit {

bool pushEdit(EditEventQueue& q, const EditEvent& e) {
    const auto w = q.write.load(std::memory_order_relaxed);
    const auto next = (w + 1) % EditEventQueue::kSlots;
    if (next == q.read.load(std::memory_order_acquire)) return false;
    q.slots[w] = e;
    q.write.store(next, std::memory_order_release);
    return true;
}

bool popEdit(EditEventQueue& q, EditEvent& out) {
    const auto r = q.read.load(std::memory_order_relaxed);
    if (r == q.write.load(std::memory_order_acquire)) return false;
    out = q.slots[r];
    q.read.store((r + 1) % EditEventQueue::kSlots, std::memory_order_release);
    return true;
}

} // namespace kit
