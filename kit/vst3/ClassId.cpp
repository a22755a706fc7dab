#include "kit/vst3/ClassId.h"

#include <cstdint>

namespace kit::vst3 {

// The id is the 128-bit FNV-1a hash of the bytes of "kit.vst3/" followed by the CLAP id.
// Its four 32-bit words, most significant first, are the FUID's four longs, so the id reads
// the same on every platform whatever the TUID byte order.
Steinberg::FUID classIdFor(const char* clapId) {
    using u128 = unsigned __int128;
    const u128 prime = (static_cast<u128>(1) << 88) | 0x13B;
    u128 hash = (static_cast<u128>(0x6C62272E07BB0142ull) << 64) | 0x62B821756295C58Dull;
    auto mix = [&](const char* text) {
        for (const char* c = text; c && *c; ++c) {
            hash ^= static_cast<unsigned char>(*c);
            hash *= prime;
        }
    };
    mix("kit.vst3/");
    mix(clapId);
    auto word = [&](int i) { return static_cast<Steinberg::uint32>(hash >> (96 - 32 * i)); };
    return Steinberg::FUID(word(0), word(1), word(2), word(3));
}

} // namespace kit::vst3
