// The light's trail: it fades at the Trails time constant, follows the picture's scrolling by
// drawing what it holds out over the way travelled, goes fully dark, and shows through the
// light as the brighter of the two.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "kit/widgets/display/TraceLight.h"
#include "kit/widgets/display/TraceTrail.h"

namespace kit::test {
namespace {

using ui::TraceLight;
using ui::TraceTrail;

float at(const TraceTrail& t, int x, int y) { return t.level[static_cast<std::size_t>(y) * t.width + x]; }
float at(const TraceLight& l, int x, int y) { return l.level[static_cast<std::size_t>(y) * l.width + x]; }

// A light of w x h pixels with one lit pixel.
TraceLight lightWith(int w, int h, int x, int y, float level) {
    TraceLight light;
    ui::resetLight(light, w, h, 1.0f);
    light.level[static_cast<std::size_t>(y) * w + x] = level;
    light.firstLit = y;
    light.endLit = y + 1;
    return light;
}

TEST(TraceTrail, FadesByTwiceTheTrailsTimeAndOffKeepsNothing) {
    struct Case {
        double seconds;
        float trails;
        float keep;
    };
    const Case cases[] = {
        {0.4, 0.2f, std::exp(-1.0f)}, // Short: 1/e after 0.4 s
        {1.4, 0.7f, std::exp(-1.0f)}, // Long: 1/e after 1.4 s
        {0.1, 0.7f, std::exp(-0.1f / 1.4f)},
        {0.0, 0.2f, 1.0f},            // no data moved: nothing fades
        {0.1, 0.0f, 0.0f},            // Off
        {-1.0, 0.2f, 1.0f},
    };
    for (const Case& c : cases) EXPECT_NEAR(ui::trailKeep(c.seconds, c.trails), c.keep, 1e-6f) << c.seconds;
}

TEST(TraceTrail, TakesInAGhostOfTheLightAndShowsTheBrighterOfBoth) {
    TraceTrail trail;
    TraceLight light = lightWith(8, 4, 5, 2, 1.0f);
    ui::mergeTrail(trail, light, ui::kTrailStrength);
    ASSERT_EQ(trail.width, 8);
    EXPECT_FLOAT_EQ(at(trail, 5, 2), ui::kTrailStrength);
    EXPECT_FLOAT_EQ(at(light, 5, 2), 1.0f) << "the line itself stays as bright as without a trail";
    // The next frame the line has moved on: the trail shows where it was.
    TraceLight next = lightWith(8, 4, 1, 2, 1.0f);
    ui::fadeTrail(trail, 0.5f, 0.0f);
    ui::mergeTrail(trail, next, ui::kTrailStrength);
    EXPECT_FLOAT_EQ(at(next, 5, 2), 0.5f * ui::kTrailStrength);
    EXPECT_FLOAT_EQ(at(next, 1, 2), 1.0f);
    EXPECT_EQ(next.firstLit, 2);
    EXPECT_EQ(next.endLit, 3);
    // Taking in nothing, the trail still shows, and the light's own rows stay lit.
    TraceLight other = lightWith(8, 4, 0, 0, 0.25f);
    ui::mergeTrail(trail, other, 0.0f);
    EXPECT_FLOAT_EQ(at(other, 5, 2), 0.5f * ui::kTrailStrength);
    EXPECT_FLOAT_EQ(at(other, 0, 0), 0.25f);
    EXPECT_EQ(other.firstLit, 0);
    EXPECT_EQ(other.endLit, 3);
    EXPECT_EQ(trail.firstLit, 2);
}

TEST(TraceTrail, FollowsTheScrollOverTheWholeWayTravelled) {
    TraceTrail trail;
    TraceLight light = lightWith(20, 3, 12, 1, 1.0f);
    ui::mergeTrail(trail, light, 1.0f);
    // 4.5 pixels of scrolling: 4 now, the half carried to the next frame.
    ui::fadeTrail(trail, 1.0f, 4.5f);
    for (int x = 0; x < 20; ++x) EXPECT_FLOAT_EQ(at(trail, x, 1), x >= 8 && x <= 12 ? 1.0f : 0.0f) << x;
    ui::fadeTrail(trail, 1.0f, 0.5f);
    EXPECT_FLOAT_EQ(at(trail, 7, 1), 1.0f);
    EXPECT_FLOAT_EQ(at(trail, 6, 1), 0.0f);
    EXPECT_FLOAT_EQ(at(trail, 13, 1), 0.0f) << "nothing moves right";
}

TEST(TraceTrail, GoesFullyDarkAndForgetsItsRows) {
    TraceTrail trail;
    TraceLight light = lightWith(6, 5, 2, 3, 1.6f);
    ui::mergeTrail(trail, light, ui::kTrailStrength);
    ASSERT_TRUE(ui::trailShows(trail));
    int frames = 0;
    while (ui::trailShows(trail) && frames < 1000) {
        ui::fadeTrail(trail, ui::trailKeep(1.0 / 60.0, 0.7f), 1.0f);
        ++frames;
    }
    EXPECT_FALSE(ui::trailShows(trail));
    // Long from a line's ghost: about ten Trails times, never a lingering glimmer.
    EXPECT_GT(frames, 60 * 3);
    EXPECT_LT(frames, 60 * 8);
    for (float v : trail.level) EXPECT_EQ(v, 0.0f);
    // A dark trail carries no scrolling over to the next light it takes in.
    ui::fadeTrail(trail, 1.0f, 3.0f);
    TraceLight next = lightWith(6, 5, 4, 0, 1.0f);
    ui::mergeTrail(trail, next, 1.0f);
    ui::fadeTrail(trail, 1.0f, 0.0f);
    EXPECT_FLOAT_EQ(at(trail, 4, 0), 1.0f);
    EXPECT_FLOAT_EQ(at(trail, 3, 0), 0.0f);
}

} // namespace
} // namespace kit::test
