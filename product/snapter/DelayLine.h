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

// count values of a ring from index `from` on, wrapping at its length; count <= length.
inline void readRing(const float* ring, std::size_t length, std::size_t from, float* out, std::size_t count) {
    const std::size_t first = std::min(count, length - from);
    std::copy(ring + from, ring + from + first, out);
    std::copy(ring, ring + (count - first), out + first);
}

// Writes values into a ring from index `to` on, wrapping at its length; of more values than
// the ring holds only the newest stay, where writing them one by one would leave them.
inline void writeRing(float* ring, std::size_t length, std::size_t to, const float* in, std::size_t count) {
    if (count > length) {
        to = (to + (count - length)) % length;
        in += count - length;
        count = length;
    }
    const std::size_t first = std::min(count, length - to);
    std::copy(in, in + first, ring + to);
    std::copy(in + first, in + count, ring);
}

// The chunk as heard through the line, which is left as it is: delayed[n] is the input
// `delay` frames before in[n] (taken from the line while that lies before the chunk).
// Frame by frame the write position steps once per frame, wrapping at the buffer length;
// `position` is where the frame before the chunk was written (the caller steps it on by the
// chunk's length). `delay` is below the buffer length.
inline void readDelayed(const DelayLine& line, std::uint64_t position, std::uint32_t delay, const float* in,
                        float* delayed, std::uint32_t count) {
    const std::size_t length = line.buffer.size();
    const std::uint32_t early = std::min(delay, count);
    readRing(line.buffer.data(), length, static_cast<std::size_t>((position + 1 + length - delay) % length), delayed,
             early);
    std::copy(in, in + (count - early), delayed + early);
}

// Passes a chunk through the line: readDelayed, then the line takes the chunk's inputs and
// holds the newest ones.
inline void delayChunk(DelayLine& line, std::uint64_t position, std::uint32_t delay, const float* in,
                       float* delayed, std::uint32_t count) {
    readDelayed(line, position, delay, in, delayed, count);
    const std::size_t length = line.buffer.size();
    writeRing(line.buffer.data(), length, static_cast<std::size_t>((position + 1) % length), in, count);
}

} // namespace ozr
