#pragma once
#include "kit/ui/Geometry.h"
#include "kit/widgets/display/TraceLight.h"
#include "nanovg.h"

namespace kit::ui {

// One layer of the live display: it reads its own display feed and draws itself, either
// into the visible display every frame or into the display's persistence layer. Main thread
// only, but for advance and lightLive, which the display may call on a thread of its own; the
// main thread then touches the trace only once that call is done.
class Trace {
public:
    Trace() = default;
    Trace(const Trace&) = delete;
    Trace& operator=(const Trace&) = delete;

    // Virtual operations, in slot order.
    virtual ~Trace() = default;
    // Reads the display data that arrived since the last call.
    virtual void advance(double dt) = 0;
    // Notes what data has arrived by now: the next advance reads no further, wherever and
    // whenever it runs.
    virtual void noteArrived() = 0;
    // Something to show, or new data arriving: the display keeps animating.
    virtual bool isLive() const = 0;
    // How far the last advance scrolled the trace's picture, in seconds of its data.
    virtual double movedSeconds() const = 0;
    // All of these draw in r (logical units, origin at the display's corner), some with glow
    // 0 to 1. Each frame the live lines go into the display's light, which covers r and is
    // shown in the accent once every trace has lit it; before anything is drawn, so no
    // drawing may come of it.
    virtual void lightLive(TraceLight& light, Rect r, float glow) = 0;
    virtual void drawPersistent(NVGcontext* vg, Rect r, float glow) = 0;
    // What needs other colours than the light's, drawn beneath it (added to the well).
    virtual void drawBeneathLight(NVGcontext*, Rect) {}
    // What no line may cover, such as text to read, drawn over the light in r.
    virtual void drawOverLight(NVGcontext*, Rect) {}
    // Where what it draws over the light may change while the light does not (in r); empty
    // for nowhere.
    virtual Rect changingOverLight(Rect) const { return {}; }
    // False when drawPersistent never draws: while no trace draws there, the display skips
    // its offscreen pass over a layer that is still black, which costs a wait on the GPU.
    virtual bool drawsPersistent() const { return true; }
};

} // namespace kit::ui
