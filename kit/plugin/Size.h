#pragma once

namespace kit {

// An editor size in logical units (pixels at zoom 1).
struct Size {
    float width = 0.0f;
    float height = 0.0f;
};

} // namespace kit
