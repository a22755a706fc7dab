#pragma once
#include <atomic>
#include <cstdint>

namespace kit {

// Live values a product may publish for its knobs to mark (for example a modulated value).
// Written by the audio thread, read by the editor; hasValue[i] tells whether values[i] holds one.
struct ParameterActivity {
    const std::atomic<float>* values = nullptr;
    const std::atomic<bool>* hasValue = nullptr;
    std::uint32_t count = 0;
};

} // namespace kit
