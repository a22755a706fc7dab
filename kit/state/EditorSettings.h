#pragma once
#include <cstdint>

namespace kit {

// What the live display remembers; the display widgets are given a pointer to it.
struct StageSettings {
    float glow = 0.5f;
    float trails = 0.2f;
    std::uint8_t frozen = 0; // never saved
};

struct EditorSettings {
    double zoom = 1.0;
    float width = 0.0f; // 0: the product's default size applies
    float height = 0.0f;
    StageSettings stage;
};

} // namespace kit
