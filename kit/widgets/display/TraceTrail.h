#pragma once
#include <vector>

#include "kit/widgets/display/TraceLight.h"

namespace kit::ui {

// What the display's light leaves behind while Trails is on: one level per device pixel, as
// in the light, fading towards dark a little every frame. Each frame the traces' light is
// drawn into it at a ghost's strength, and the display shows the brighter of the light and
// the trail. The trail stays where the light was while the picture scrolls on, so what moved
// leaves a tail behind it, as long as Trails says.
// One thread at a time: the main thread, or the display's own while it reads ahead.
struct TraceTrail {
    int width = 0; // pixels
    int height = 0;
    std::vector<float> level; // row-major, width x height
    // The rows [firstLit, endLit) hold all of the trail; outside them every level is 0.
    int firstLit = 0;
    int endLit = 0;
    // Pixels the picture has scrolled that the trail has not yet followed.
    float pendingShift = 0.0f;
    // One row per part of the rows, kept so that following the scroll allocates nothing.
    std::vector<float> scratch;
    // Threads that share out the rows, or null to fade them all on the calling thread.
    WorkerPool* workers = nullptr;
};

// What a moment of light leaves in the trail: a ghost, clearly fainter than the line itself.
inline constexpr float kTrailStrength = 0.2f;
// A level below this shows as black in the light's 8-bit image; the trail drops it.
inline constexpr float kTrailDark = 0.5f * kLightHeadroom / 255.0f;

// How much of the trail `seconds` of scrolling keep at a Trails time of trails seconds: the
// trail decays with a time constant of 2 x trails seconds; Off (0 or less) keeps nothing.
float trailKeep(double seconds, float trails);

// One frame of the trail: the picture scrolled left by `scrolled` pixels, so what the trail
// holds is drawn out leftwards over the whole of that way (the path a moving line swept,
// not a copy of it every frame), then multiplied by keep; levels that would show as black
// become 0.
void fadeTrail(TraceTrail& trail, float keep, float scrolled);

// Takes in this frame's light and shows the trail through it: the trail keeps the brighter of
// itself and the light at `strength` (kTrailStrength, or 0 to take in nothing), and the light
// becomes the brighter of itself and the trail. A trail of another size than the light starts
// again dark at the light's size.
void mergeTrail(TraceTrail& trail, TraceLight& light, float strength);

// Whether any of the trail still shows.
inline bool trailShows(const TraceTrail& trail) { return trail.firstLit < trail.endLit; }

} // namespace kit::ui
