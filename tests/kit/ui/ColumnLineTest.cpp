// A trace's line keeps only the points it needs: what it leaves out lies within the
// tolerance of the segments drawn, and corners, ends and single columns stay.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <vector>

#include "kit/ui/ColumnLine.h"

namespace kit::test {
namespace {

using ui::keptColumns;

// The largest vertical distance of any point from the line through the kept points.
float worstDistance(const std::vector<float>& y, const std::vector<std::size_t>& kept) {
    float worst = 0.0f;
    for (std::size_t i = 0; i + 1 < kept.size(); ++i) {
        const std::size_t a = kept[i];
        const std::size_t b = kept[i + 1];
        for (std::size_t k = a; k <= b; ++k) {
            const float t = static_cast<float>(k - a) / static_cast<float>(b - a);
            worst = std::max(worst, std::fabs(y[a] + t * (y[b] - y[a]) - y[k]));
        }
    }
    return worst;
}

TEST(ColumnLine, KeepsTheCornersAndEndsOfStraightStretches) {
    struct Case {
        const char* what;
        std::vector<float> y;
        std::vector<std::size_t> kept;
    };
    const Case cases[] = {
        {"empty", {}, {}},
        {"one column", {3}, {0}},
        {"two columns", {3, 5}, {0, 1}},
        {"flat", {2, 2, 2, 2, 2, 2}, {0, 5}},
        {"a steady slope", {0, 1, 2, 3, 4}, {0, 4}},
        {"a corner", {0, 0, 0, 1, 2, 3}, {0, 2, 5}},
        {"a peak", {0, 2, 4, 2, 0}, {0, 2, 4}},
        {"a spike of one column", {0, 0, 9, 0, 0}, {0, 1, 2, 3, 4}},
        {"wobbles under the tolerance", {0, 0.05f, -0.05f, 0.05f, 0}, {0, 4}},
        {"a step just over it", {0, 0, 0.25f, 0.25f}, {0, 1, 2, 3}},
    };
    std::vector<std::size_t> kept;
    for (const Case& c : cases) {
        keptColumns(c.y.data(), c.y.size(), 0.1f, kept);
        EXPECT_EQ(kept, c.kept) << c.what;
    }
}

TEST(ColumnLine, WhatItLeavesOutLiesWithinTheTolerance) {
    // A decaying ring with a fast wobble, as a drum's gain line draws: curves everywhere.
    std::vector<float> y(849);
    for (std::size_t j = 0; j < y.size(); ++j)
        y[j] = 160.0f - 120.0f * std::exp(-static_cast<float>(j % 211) / 40.0f) +
               3.0f * std::sin(static_cast<float>(j) * 0.05f);
    std::vector<std::size_t> kept;
    for (float tolerance : {0.1f, 0.5f, 1.5f}) {
        keptColumns(y.data(), y.size(), tolerance, kept);
        ASSERT_GE(kept.size(), 2u);
        EXPECT_EQ(kept.front(), 0u);
        EXPECT_EQ(kept.back(), y.size() - 1);
        for (std::size_t i = 1; i < kept.size(); ++i) EXPECT_LT(kept[i - 1], kept[i]);
        EXPECT_LE(worstDistance(y, kept), tolerance * 1.0001f) << tolerance;
        // Curves are kept where they bend, not point by point.
        EXPECT_LT(kept.size(), y.size() / 2) << tolerance;
    }
}

} // namespace
} // namespace kit::test
