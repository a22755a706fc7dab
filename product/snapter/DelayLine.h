#pragma once
#include <algorithm>
#include <cstdint>
#include <vector>

namespace ozr {

// One channel of the lookahead delay. The write position is kept by the caller, because
// both channels share it.
//
// Threads: resizeDelayLine allocates and belongs to the main thread (prepare); the others
// run on the audio thread.
struct DelayLine {
    std::vector<float> buffer = std::vector<float>(1, 0.0f);
};

inline void resizeDelayLine(DelayLine& line, std::size_t length) { line.buffer.assign(length, 0.0f); }

inline void clearDelayLine(DelayLine& line) { std::fill(line.buffer.begin(), line.buffer.end(), 0.0f); }

// The write position after `position`, wrapping at the buffer length.
inline std::uint64_t nextDelayPosition(const DelayLine& line, std::uint64_t position) {
    return position + 1 >= line.buffer.size() ? 0 : position + 1;
}

// Stores the input at `position` and returns the sample written `delay` frames before;
// `delay` is below the buffer length.
inline float delayLineTap(DelayLine& line, std::uint64_t position, std::uint32_t delay, float input) {
    float* b = line.buffer.data();
    b[position] = input;
    return b[position >= delay ? position - delay : position + line.buffer.size() - delay];
}

} // namespace ozr
