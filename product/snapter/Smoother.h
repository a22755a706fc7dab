#pragma once
#include <cmath>

namespace ozr {

// A one-pole glide towards a target that lands on it exactly once it is close.
struct Smoother {
    float coefficient = 1.0f;
    float current = 0.0f;
    float target = 0.0f;
};

inline float stepSmoother(Smoother& s) {
    s.current = s.current + (s.target - s.current) * s.coefficient;
    if (std::fabs(s.target - s.current) < 0.0001f) s.current = s.target;
    return s.current;
}

// Starts the glide at its target.
inline void settleSmoother(Smoother& s, float value) { s.current = s.target = value; }

} // namespace ozr
