#pragma once
#include <cstdint>
#include <span>

#include "kit/clapapi/ClapApi.h"

namespace kit {

// A layout of the main input and output that a product may offer: CLAP's audio-ports configs
// and VST3's bus arrangements name them. A sidechain keeps its two channels in every layout.
struct PortLayout {
    clap_id id;
    const char* name;
    std::uint32_t channels;
};

inline constexpr PortLayout kPortLayouts[] = {{0, "Stereo", 2}, {1, "Mono", 1}};

// The layouts a product offers, its default first: stereo, and mono where it takes that too.
inline std::span<const PortLayout> portLayouts(bool mono) {
    return std::span<const PortLayout>(kPortLayouts).first(mono ? 2 : 1);
}

} // namespace kit
