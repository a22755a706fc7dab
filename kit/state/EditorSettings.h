#pragma once
#include <cstdint>
#include <span>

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

inline constexpr double kMinZoom = 0.5;
inline constexpr double kMaxZoom = 3.0;
inline constexpr float kGlowLevels[] = {0.0f, 0.5f, 1.0f};
inline constexpr float kTrailsLevels[] = {0.0f, 0.2f, 0.7f};

// z limited to the zoom range; a z that is not a number leaves the previous zoom.
double limitZoom(double z, double previous);

// The level nearest to v, measured in single precision; a tie goes to the lower level and a v
// that is not a number gives the lowest. Levels are in ascending order.
float nearestLevel(double v, std::span<const float> levels);

} // namespace kit
