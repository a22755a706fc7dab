/*
 * Each side reads its own index relaxed and the other's with acquire, pairing with the release
 * store that publishes a slot.
 */
#include "kit/plugin/EditEventQueue.h"

namespace kit {

bool EditEventQueue::push(const EditEvent& e) {
    const auto w = write_.load(std::memory_order_relaxed);
    // From slot 511 this wraps to 0, which means full if the reader is still at 0.
    const auto next = (w + 1) % kSlots;
    if (next == read_.load(std::memory_order_acquire)) return false;
    slots_[w] = e;
    write_.store(next, std::memory_order_release);
    return true;
}

bool EditEventQueue::pop(EditEvent& out) {
    const auto r = read_.load(std::memory_order_relaxed);
    if (r == write_.load(std::memory_order_acquire)) return false;
    out = slots_[r];
    read_.store((r + 1) % kSlots, std::memory_order_release);
    return true;
}

} // namespace kit
