// The lookahead delay a chunk at a time against a plain frame-by-frame ring: any delay below
// the buffer's length, chunks shorter and longer than the buffer, positions across the wrap.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "product/snapter/DelayLine.h"

namespace {

TEST(DelayLine, ChunksDelayLikeAFrameByFrameRing) {
    struct Case {
        std::size_t length;
        std::uint32_t delay;
    } cases[] = {{1, 0}, {2, 1}, {241, 240}, {241, 17}, {7, 6}, {300, 0}};
    const std::uint32_t chunks[] = {1, 5, 240, 241, 256, 3, 512, 7, 1000};
    for (const Case& c : cases) {
        ozr::DelayLine line;
        ozr::resizeDelayLine(line, c.length);
        std::vector<float> ring(c.length, 0.0f); // the frame-by-frame model
        std::uint64_t position = c.length - 1;   // as prepared: the frame before is the last slot
        std::size_t modelWrite = 0;
        float next = 1.0f;
        for (std::uint32_t count : chunks) {
            std::vector<float> in(count), got(count), want(count);
            for (float& v : in) v = next++;
            for (std::uint32_t n = 0; n < count; ++n) {
                const std::size_t read = (modelWrite + c.length - c.delay) % c.length;
                ring[modelWrite] = in[n];
                want[n] = c.delay == 0 ? in[n] : ring[read];
                modelWrite = (modelWrite + 1) % c.length;
            }
            ozr::delayChunk(line, position, c.delay, in.data(), got.data(), count);
            position = (position + count) % c.length;
            ASSERT_EQ(got, want) << "length " << c.length << " delay " << c.delay << " chunk " << count;
            ASSERT_EQ(line.buffer, ring) << "length " << c.length << " delay " << c.delay << " chunk " << count;
        }
    }
}

} // namespace
