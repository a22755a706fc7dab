// The Windows build sounds like the Linux build: the same shaped setting, rendered by both,
// agrees to float rounding (the two C runtimes' mathematics functions may differ in the last
// bit). The Linux rendering comes from snapter-shaped-reference, named by KIT_LINUX_REFERENCE.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/snapter/module/SnapterModule.h"
#include "tests/snapter/windows/ShapedRender.h"

namespace kit::test {
namespace {

std::vector<float> readFloats(const char* path) {
    std::ifstream f(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
    std::vector<float> out(bytes.size() / sizeof(float));
    std::memcpy(out.data(), bytes.data(), out.size() * sizeof(float));
    return out;
}

TEST(LinuxReference, TheShapedSettingSoundsAsOnLinux) {
    const char* path = std::getenv("KIT_LINUX_REFERENCE");
    ASSERT_NE(path, nullptr) << "KIT_LINUX_REFERENCE names the Linux build's rendering";
    const std::vector<float> reference = readFloats(path);
    ASSERT_EQ(reference.size(), 2u * kShapedFrames) << path;
    const std::vector<float> windows = renderShaped(snapterModule());
    ASSERT_EQ(windows.size(), reference.size()) << snapterModule().error();
    float largestDifference = 0.0f;
    float largestChange = 0.0f;
    for (std::size_t i = 0; i < windows.size(); ++i) {
        ASSERT_TRUE(std::isfinite(windows[i])) << i;
        largestDifference = std::max(largestDifference, std::abs(windows[i] - reference[i]));
        const auto channel = static_cast<uint32_t>(i / kShapedFrames);
        const auto frame = static_cast<uint32_t>(i % kShapedFrames);
        largestChange = std::max(largestChange, std::abs(windows[i] - shapedInput(channel, frame)));
    }
    EXPECT_LE(largestDifference, 1e-6f); // measured: 1.2e-7, one step of a float near 1
    EXPECT_GT(largestChange, 0.05f) << "the setting shapes the sound";
}

} // namespace
} // namespace kit::test
