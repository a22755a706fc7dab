#include "product/snapter/ChunkStreams.h"

#include <bit>

namespace ozr {
namespace {

// A store stream from a cache line behind a load stream to four ahead of it, modulo 4096,
// holds its loads up: about as far as a stage's stores run ahead of its loads.
constexpr std::uintptr_t kBehind = kCacheLine;
constexpr std::uintptr_t kAhead = 4 * kCacheLine;
constexpr int kWindowPlaces = static_cast<int>((kBehind + kAhead) / kCacheLine);
constexpr std::uint64_t kWindow = (std::uint64_t{1} << kWindowPlaces) - 1;
static_assert(kStreamPlaces == 64, "one bit of a mask per place");

std::uintptr_t address(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// The places at which a stream of the block that is stored to (given at place 0) runs just
// ahead of a host stream loaded meanwhile.
std::uint64_t storedAhead(std::uintptr_t stream, std::uintptr_t host) {
    const auto q = static_cast<int>((stream - host + kBehind) % kPageSpan / kCacheLine);
    return std::rotl(kWindow, -q);
}

// The places at which a host stream that is stored to runs just ahead of a stream of the
// block (given at place 0) loaded meanwhile.
std::uint64_t loadedBehind(std::uintptr_t stream, std::uintptr_t host) {
    const auto q = static_cast<int>((host - stream + kBehind) % kPageSpan / kCacheLine);
    return std::rotl(kWindow, q - (kWindowPlaces - 1));
}

} // namespace

ChunkStreams placeChunkStreams(ChunkBlock& block, const float* inL, const float* inR, const float* outL,
                               const float* outR) {
    const auto at = [&](ChunkStream s) { return address(block.storage + s * kStreamStride); };
    const std::uintptr_t l = address(inL);
    const std::uintptr_t r = address(inR);
    const std::uintptr_t wetL = address(outL);
    const std::uintptr_t wetR = address(outR);
    // The detector and the delay store while they load the inputs; the output stage loads
    // the delayed input and the gain while it stores the outputs.
    const std::uint64_t blocked = storedAhead(at(kWork), l) | storedAhead(at(kWork), r) |
                                  storedAhead(at(kKeptGain), l) | storedAhead(at(kKeptGain), r) |
                                  storedAhead(at(kDelayedLeft), l) | storedAhead(at(kDelayedRight), r) |
                                  storedAhead(at(kFadingLeft), l) | storedAhead(at(kFadingRight), r) |
                                  loadedBehind(at(kDelayedLeft), wetL) | loadedBehind(at(kGain), wetL) |
                                  loadedBehind(at(kDelayedRight), wetR) | loadedBehind(at(kGain), wetR);
    // Twelve windows of five places leave at least four of the 64 clear; the first clear one
    // after the last taken is taken.
    if (blocked >> block.place & 1) {
        const int skip = std::countr_zero(std::rotr(~blocked, static_cast<int>(block.place)));
        block.place = (block.place + static_cast<std::uint32_t>(skip)) % kStreamPlaces;
    }
    ChunkStreams streams;
    for (std::uint32_t s = 0; s < kChunkStreams; ++s)
        streams.stream[s] = block.storage + block.place * (kCacheLine / sizeof(float)) + s * kStreamStride;
    return streams;
}

} // namespace ozr
