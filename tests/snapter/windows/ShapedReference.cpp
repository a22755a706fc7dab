// Writes the Linux build's rendering of the shaped setting (ShapedRender.h) as raw 32-bit
// floats, for the Windows tests to compare with.
// Usage: snapter-shaped-reference OUTPUT
#include <cstdio>

#include "tests/snapter/windows/ShapedRender.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: snapter-shaped-reference OUTPUT\n");
        return 2;
    }
    kit::test::ClapModule module(KIT_SNAPTER_MODULE);
    const std::vector<float> out = kit::test::renderShaped(module);
    if (out.empty()) {
        std::fprintf(stderr, "snapter-shaped-reference: the plug-in did not render: %s\n", module.error().c_str());
        return 1;
    }
    FILE* f = std::fopen(argv[1], "wb");
    if (!f || std::fwrite(out.data(), sizeof(float), out.size(), f) != out.size() || std::fclose(f) != 0) {
        std::fprintf(stderr, "snapter-shaped-reference: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
