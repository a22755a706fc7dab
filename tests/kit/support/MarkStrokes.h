#pragma once
// The seventeen strokes the mark's SVG writer draws along one path: sixteen wide faint ones
// for the halo, then the solid core.
#include <cstdio>
#include <string>

namespace kit::test {

inline std::string strokes(const std::string& d) {
    std::string s;
    for (int i = 0; i < 16; ++i) {
        char w[16];
        std::snprintf(w, sizeof w, "%.2f", (1.0 - i / 16.0) * 57.6 + 15.36);
        s += std::string("<path stroke-width=\"") + w + "\" stroke-opacity=\"0.050\" d=\"" + d + "\"/>\n";
    }
    s += "<path stroke-width=\"15.36\" stroke-opacity=\"1.000\" d=\"" + d + "\"/>\n";
    return s;
}

} // namespace kit::test
