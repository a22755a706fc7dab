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

// Passes a chunk through the line: delayed[n] is the input `delay` frames before in[n]
// (taken from the line while that lies before the chunk), and the line then holds the
// newest inputs. Frame by frame the write position steps once per frame, wrapping at the
// buffer length; `position` is where the frame before the chunk was written (the caller
// steps it on by the chunk's length). `delay` is below the buffer length.
inline void delayChunk(DelayLine& line, std::uint64_t position, std::uint32_t delay, const float* in,
                                float* delayed, std::uint32_t count) {
    const std::size_t length = line.buffer.size();
    float* b = line.buffer.data();
    const std::uint32_t early = std::min(delay, count);
    std::size_t read = (position + 1 + length - delay) % length;
    for (std::uint32_t n = 0; n < early; ++n) {
        delayed[n] = b[read];
        if (++read == length) read = 0;
    }
    std::copy(in, in + (count - early), delayed + early);
    std::size_t write = (position + 1) % length;
    for (std::uint32_t n = 0; n < count; ++n) {
        b[write] = in[n];
        if (++write == length) write = 0;
    }
}

} // namespace ozr
