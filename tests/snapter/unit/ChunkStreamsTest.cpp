// Where a chunk's working streams lie, for host buffers at any page offsets: on cache lines
// inside the block, apart from each other modulo 4096, and no stream stored to just ahead of
// one loaded meanwhile, modulo 4096 (which would make the loads wait on unrelated stores).
#include <gtest/gtest.h>

#include <cstdint>
#include <random>

#include "product/snapter/ChunkStreams.h"

namespace {

using ozr::ChunkStream;

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The distance from b up to a, modulo 4096.
std::uintptr_t pageDistance(const void* a, const void* b) { return (address(a) - address(b)) % ozr::kPageSpan; }

// A store stream from a cache line behind a load stream to four ahead of it.
bool storesOnto(const void* stored, const void* loaded) {
    return (pageDistance(stored, loaded) + ozr::kCacheLine) % ozr::kPageSpan < 5 * ozr::kCacheLine;
}

struct Host {
    const float* inL;
    const float* inR;
    const float* outL;
    const float* outR;
};

// Host buffers anywhere, four-byte aligned; never dereferenced.
Host randomHost(std::mt19937_64& random) {
    auto any = [&] { return reinterpret_cast<const float*>((random() & 0x7fffffffffffull) & ~std::uint64_t{3}); };
    return {any(), any(), any(), any()};
}

ozr::ChunkStreams place(ozr::ChunkBlock& block, const Host& h) {
    return ozr::placeChunkStreams(block, h.inL, h.inR, h.outL, h.outR);
}

TEST(ChunkStreams, EveryStreamStartsOnACacheLineInsideTheBlock) {
    std::mt19937_64 random(1);
    static ozr::ChunkBlock block;
    const float* end = block.storage + sizeof(block.storage) / sizeof(float);
    for (int i = 0; i < 2000; ++i) {
        const ozr::ChunkStreams streams = place(block, randomHost(random));
        for (const float* s : streams.stream) {
            ASSERT_EQ(address(s) % ozr::kCacheLine, 0u);
            ASSERT_GE(s, block.storage);
            ASSERT_LE(s + ozr::kOutputChunk, end);
        }
    }
}

TEST(ChunkStreams, NoTwoStreamsShareACacheLineOfAPage) {
    static ozr::ChunkBlock block;
    const ozr::ChunkStreams streams = place(block, {nullptr, nullptr, nullptr, nullptr});
    for (std::uint32_t a = 0; a < ozr::kChunkStreams; ++a) {
        for (std::uint32_t b = 0; b < ozr::kChunkStreams; ++b) {
            if (a == b) continue;
            EXPECT_GE(pageDistance(streams.stream[a], streams.stream[b]), ozr::kCacheLine) << a << " " << b;
        }
    }
}

TEST(ChunkStreams, NoStreamIsStoredJustAheadOfOneLoadedMeanwhile) {
    std::mt19937_64 random(2);
    static ozr::ChunkBlock block;
    for (int i = 0; i < 20000; ++i) {
        Host h = randomHost(random);
        if (i % 4 == 1) h.outL = h.inL, h.outR = h.inR; // processing in place
        if (i % 4 == 2) h.inR = h.inL + 4096, h.outR = h.outL + 2048; // one allocation per pair
        const ozr::ChunkStreams c = place(block, h);
        auto* const s = c.stream;
        for (const float* in : {h.inL, h.inR}) {
            ASSERT_FALSE(storesOnto(s[ozr::kWork], in)) << i;
            ASSERT_FALSE(storesOnto(s[ozr::kKeptGain], in)) << i;
        }
        ASSERT_FALSE(storesOnto(s[ozr::kDelayedLeft], h.inL)) << i;
        ASSERT_FALSE(storesOnto(s[ozr::kDelayedRight], h.inR)) << i;
        ASSERT_FALSE(storesOnto(s[ozr::kFadingLeft], h.inL)) << i;
        ASSERT_FALSE(storesOnto(s[ozr::kFadingRight], h.inR)) << i;
        ASSERT_FALSE(storesOnto(h.outL, s[ozr::kDelayedLeft])) << i;
        ASSERT_FALSE(storesOnto(h.outL, s[ozr::kGain])) << i;
        ASSERT_FALSE(storesOnto(h.outR, s[ozr::kDelayedRight])) << i;
        ASSERT_FALSE(storesOnto(h.outR, s[ozr::kGain])) << i;
    }
}

TEST(ChunkStreams, APlaceStaysWhileItIsClear) {
    std::mt19937_64 random(3);
    static ozr::ChunkBlock block;
    for (int i = 0; i < 200; ++i) {
        const Host h = randomHost(random);
        const ozr::ChunkStreams first = place(block, h);
        const ozr::ChunkStreams again = place(block, h);
        ASSERT_EQ(first.stream[ozr::kWork], again.stream[ozr::kWork]);
    }
}

} // namespace
