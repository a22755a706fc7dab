// The chunk forms of the gain law against the per-frame ones, over every range the shaper
// can reach and beyond: quotients of envelopes from silence (the -60 dBFS floor) to
// +30 dBFS and on over the whole float range, subnormal ones included; gains over +-24 dB
// and on to +-80 dB. Each exponential kernel the processor has is tested, not only the one
// chosen.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "product/snapter/GainMath.h"
#include "product/snapter/ShaperState.h"

namespace {

using namespace ozr;

using Kernel = void (*)(const float*, float*, std::uint32_t);

struct Kernels {
    const char* name;
    Kernel linearGains;
};

std::vector<Kernels> kernels() {
    std::vector<Kernels> k{{"chosen", linearGains}};
#if defined(__x86_64__) || defined(_M_X64)
    k.push_back({"SSE2", gain_math::linearGainsSse2});
#if defined(__GNUC__)
    if (gain_math::hasAvx2()) k.push_back({"AVX2", gain_math::linearGainsAvx2});
#endif
#endif
    return k;
}

float fromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

// The distance between two floats of one sign in units in the last place.
std::int64_t ulps(float a, float b) {
    std::int32_t x, y;
    std::memcpy(&x, &a, sizeof x);
    std::memcpy(&y, &b, sizeof y);
    if (x < 0) x = std::numeric_limits<std::int32_t>::min() - x;
    if (y < 0) y = std::numeric_limits<std::int32_t>::min() - y;
    return std::llabs(static_cast<std::int64_t>(x) - y);
}

// Every 997th positive float from the smallest subnormal to the largest finite one.
std::vector<float> quotients() {
    std::vector<float> q;
    for (std::uint32_t bits = 1; bits < 0x7f800000u; bits += 997) q.push_back(fromBits(bits));
    return q;
}

// Every 1009th float within +-80, and exactly 0.
std::vector<float> decibels() {
    std::vector<float> db{0.0f, -0.0f};
    for (std::uint32_t bits = 1; bits < 0x42a00000u; bits += 1009) {
        db.push_back(fromBits(bits));
        db.push_back(-fromBits(bits));
    }
    return db;
}

// The decibels are the library's, frame by frame, to the bit: the gain smoothing's landing
// on its target turns a last-place difference into an audible one.
TEST(GainMath, QuotientsInDecibelsAreThePerFrameOnesToTheBit) {
    const std::vector<float> q = quotients();
    std::vector<float> db(q.size());
    quotientsDb(q.data(), db.data(), static_cast<std::uint32_t>(q.size()));
    for (std::size_t i = 0; i < q.size(); ++i) ASSERT_EQ(db[i], quotientDb(q[i])) << "at " << q[i];
    const float ends[] = {1.0f, 10.0f, 0.1f, 1000.0f};
    float endsDb[4];
    quotientsDb(ends, endsDb, 4);
    EXPECT_EQ(endsDb[0], 0.0f); // silence: fast and slow both on the floor
    EXPECT_EQ(endsDb[1], 20.0f);
    EXPECT_EQ(endsDb[2], -20.0f);
    EXPECT_EQ(endsDb[3], 60.0f);
}

// The gain is 10^(dB / 20) in double, made single, as the per-frame linearGain: within
// +-24 dB and beyond to the bit, but for a rare rounding boundary.
TEST(GainMath, LinearGainsEqualThePerFrameGainToTheBit) {
    const std::vector<float> db = decibels();
    std::vector<float> gain(db.size());
    for (const Kernels& k : kernels()) {
        k.linearGains(db.data(), gain.data(), static_cast<std::uint32_t>(db.size()));
        std::size_t unlike = 0;
        for (std::size_t i = 0; i < db.size(); ++i) {
            const float expected = linearGain(db[i]);
            if (gain[i] != expected) ++unlike;
            ASSERT_LE(ulps(gain[i], expected), 1) << k.name << " at " << db[i] << " dB";
        }
        EXPECT_LE(unlike, db.size() / 1000000) << k.name;
        EXPECT_EQ(gain[0], 1.0f) << k.name; // 0 dB leaves the sound bit for bit
        EXPECT_EQ(gain[1], 1.0f) << k.name;
    }
}

// Chunks of any length, at any position: the values past the last whole group of lanes
// come out as they do in the middle of a chunk.
TEST(GainMath, ShortAndUnevenChunksGiveTheSameValues) {
    std::vector<float> db(64);
    for (std::size_t i = 0; i < db.size(); ++i) db[i] = -24.0f + 0.75f * static_cast<float>(i);
    for (const Kernels& k : kernels()) {
        std::vector<float> wholeGain(64);
        k.linearGains(db.data(), wholeGain.data(), 64);
        for (std::uint32_t first : {0u, 1u, 5u, 13u}) {
            for (std::uint32_t count = 0; first + count <= 64 && count <= 19; ++count) {
                std::vector<float> partGain(64, -1.0f);
                k.linearGains(db.data() + first, partGain.data() + first, count);
                for (std::uint32_t i = 0; i < 64; ++i) {
                    const bool inside = i >= first && i < first + count;
                    ASSERT_EQ(partGain[i], inside ? wholeGain[i] : -1.0f) << k.name << " " << first << "+" << count;
                }
            }
        }
    }
}

} // namespace
