#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "kit/state/EditorSettings.h"

namespace {

TEST(EditorSettings, NearestLevelsInSinglePrecisionWithTiesDown) {
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        float glow;
        float trails;
    } cases[] = {
        {0.0, 0.0f, 0.0f},    {0.25, 0.0f, 0.2f},  {0.75, 0.5f, 0.7f}, {0.5, 0.5f, 0.7f},
        {0.45, 0.5f, 0.2f},   {0.1, 0.0f, 0.0f},   {9.0, 1.0f, 0.7f},  {-3.0, 0.0f, 0.0f},
        {NAN, 0.0f, 0.0f},    {inf, 1.0f, 0.7f},   {-inf, 0.0f, 0.0f}, {1e300, 1.0f, 0.7f},
        {double(0.2f), 0.0f, 0.2f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kit::nearestLevel(c.v, kit::kGlowLevels), c.glow) << c.v;
        EXPECT_EQ(kit::nearestLevel(c.v, kit::kTrailsLevels), c.trails) << c.v;
    }
}

TEST(EditorSettings, ZoomIsLimitedAndNeverNaN) {
    EXPECT_EQ(kit::limitZoom(7.0, 1.0), 3.0);
    EXPECT_EQ(kit::limitZoom(0.1, 1.0), 0.5);
    EXPECT_EQ(kit::limitZoom(1.25, 1.0), 1.25);
    EXPECT_EQ(kit::limitZoom(NAN, 1.5), 1.5);
    EXPECT_EQ(kit::limitZoom(-std::numeric_limits<double>::infinity(), 1.0), 0.5);
}

} // namespace
