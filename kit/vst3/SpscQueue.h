#pragma once
#include <array>
#include <atomic>
#include <cstddef>

namespace kit::vst3 {

// A fixed ring of N - 1 usable slots between one producer thread and one consumer thread,
// without locks or allocation. The producer writes the slot before publishing the new write
// index; the consumer reads the slot before publishing the new read index.
template <class T, std::size_t N>
class SpscQueue {
public:
    // Producer. False when full: the item is dropped.
    bool push(const T& item) {
        const std::size_t w = write_.load(std::memory_order_relaxed);
        const std::size_t next = (w + 1) % N;
        if (next == read_.load(std::memory_order_acquire)) return false;
        slots_[w] = item;
        write_.store(next, std::memory_order_release);
        return true;
    }

    // Consumer. False when empty.
    bool pop(T& item) {
        const std::size_t r = read_.load(std::memory_order_relaxed);
        if (r == write_.load(std::memory_order_acquire)) return false;
        item = slots_[r];
        read_.store((r + 1) % N, std::memory_order_release);
        return true;
    }

private:
    std::array<T, N> slots_{};
    std::atomic<std::size_t> write_{0};
    std::atomic<std::size_t> read_{0};
};

} // namespace kit::vst3
