#pragma once
// A frame the editor wrote as PNG, read back for pixel checks: exact colours at points,
// regions compared byte for byte, and searches for a colour within a rectangle (pixels).
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "kit/ui/Geometry.h"

#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

namespace kit::test {

struct Rgb {
    int r, g, b;
};

struct FrameImage {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;

    const unsigned char* at(int x, int y) const { return rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4; }
    Rgb rgb(int x, int y) const {
        const unsigned char* p = at(x, y);
        return {p[0], p[1], p[2]};
    }
    // The bytes of a rectangle, row by row.
    std::vector<unsigned char> region(ui::Rect r) const {
        std::vector<unsigned char> out;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            out.insert(out.end(), at(static_cast<int>(r.x), y), at(static_cast<int>(r.x + r.width), y));
        return out;
    }
    // Whether some pixel of the region from (x0, y0) to (x1, y1), exclusive, passes the test.
    template <class Test>
    bool any(int x0, int y0, int x1, int y1, Test test) const {
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                if (test(rgb(x, y))) return true;
        return false;
    }
};

// The PNG as 8-bit RGBA; empty (width 0) when it cannot be read.
inline FrameImage loadFrame(const std::filesystem::path& path) {
    FrameImage img;
    int n = 0;
    unsigned char* px = stbi_load(path.c_str(), &img.width, &img.height, &n, 4);
    if (!px) return {};
    img.rgba.assign(px, px + static_cast<std::size_t>(img.width) * img.height * 4);
    stbi_image_free(px);
    return img;
}

// A test for any() and for single pixels: each channel within tolerance of want.
inline auto near(Rgb want, int tolerance) {
    return [=](Rgb c) {
        return std::abs(c.r - want.r) <= tolerance && std::abs(c.g - want.g) <= tolerance &&
               std::abs(c.b - want.b) <= tolerance;
    };
}

} // namespace kit::test
