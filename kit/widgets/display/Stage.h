#pragma once
#include <memory>
#include <vector>

#include "kit/state/EditorSettings.h"
#include "kit/ui/WorkerPool.h"
#include "kit/widgets/display/Trace.h"
#include "kit/widgets/display/TraceTrail.h"
#include "kit/ui/Widget.h"

struct NVGLUframebuffer;

namespace kit::ui {

class BackgroundTask;
class WidgetRoot;
struct FramebufferSlot;

// Rows [first, end) of the display's light picture, in pixels; none if first >= end.
struct PictureRows {
    int first = 0;
    int end = 0;
};

// The persistence layer's size in pixels at a zoom: at least one pixel each way.
struct LayerSize {
    int width;
    int height;
    bool operator==(const LayerSize&) const = default;
};
LayerSize stageLayerSize(Rect r, float zoom);

// What the display's light is made with, taken on the main thread.
struct StageLight {
    LayerSize size{0, 0};
    float zoom = 1.0f;
    float glow = 0.0f;
    float trails = 0.0f;
    float tint[3] = {0.0f, 0.0f, 0.0f};
    bool blackWell = false;
    bool operator==(const StageLight&) const = default;
};

// The live display: a dark rounded area on which its traces draw with additive blending,
// over a persistence layer (an offscreen picture of the display's size) that fades towards
// black as fast as the Trails setting says. The traces' lines are drawn on the CPU into the
// display's light and shown as one image over the rest; while Trails is on, the light goes
// into the light's own persistence layer too, its trail, which fades at the same rate. From
// its first offscreen pass on, a few threads of its own share out the light's and the trail's
// pixels, and a tick that asks for a frame of the moving display has it read and light that
// frame on them meanwhile: the frame shows what had arrived by that tick. Takes no pointer
// input. Main thread only.
class Stage final : public Widget {
public:
    // settings: the plug-in's; not owned, it outlives the editor.
    Stage(WidgetRoot& root, Rect rect, StageSettings* settings);
    ~Stage() override;

    // Traces draw in the order added, later ones over earlier ones.
    Trace* addTrace(std::unique_ptr<Trace> trace);
    const std::vector<std::unique_ptr<Trace>>& traces() const {
        waitAhead();
        return traces_;
    }
    const StageSettings* settings() const { return settings_; }

    void draw(NVGcontext* vg) override;
    void renderOffscreen(NVGcontext* vg, float zoom, double dt) override;
    void prepareAhead(float zoom, double dt) override;
    void prepareDraw(NVGcontext* vg) override;
    bool isAnimating() const override;
    // Over a black well: the rows that held light or shade when last drawn or hold it now,
    // and what the traces may change over the light; elsewhere, or with the coming frame's
    // light not made yet, all of it.
    void noteChangingAreas(std::vector<Rect>& regions) const override;
    bool acceptsPointer() const override { return false; }
    // The well inside its rounded corners.
    Rect opaqueArea() const override;
    HelpText help() const override;

    // The offscreen pass's reading step: unless frozen, the traces take in new data, the
    // trail follows and fades by as much as they moved, and the display keeps counting as
    // changing for trails x 8 seconds after its last live data and while a moving trail still
    // shows. Returns false when frozen (the picture holds).
    bool advance(double dt);
    const TraceTrail& trail() const {
        waitAhead();
        return trail_;
    }

private:
    FramebufferSlot* slot_;
    StageSettings* settings_;
    std::vector<std::unique_ptr<Trace>> traces_;
    void advanceWith(double dt, float trails, float zoom);
    void startWorkers();
    void renderLayer(NVGcontext* vg, double dt);
    // Whether the well beneath the light is known to be black.
    bool blackWell() const;
    StageLight lightInputs(float zoom) const;
    void makeLight(const StageLight& in);
    void showLight(NVGcontext* vg, Rect r);
    Rect rowsArea(PictureRows rows) const;
    void runAhead();
    // Until the job reading ahead is done, if one is under way: every entry point but the
    // constructor's waits first.
    void waitAhead() const;

    TraceLight light_;
    TraceTrail trail_;
    std::unique_ptr<WorkerPool> workers_;
    bool live_ = false;   // some trace was live at the last advance
    bool moving_ = false; // the last advance scrolled the picture
    // The shade and the light's picture, kept so that drawing allocates nothing, and the rows
    // of the picture this frame lays over the display.
    std::vector<unsigned char> shadeBytes_, pictureBytes_;
    PictureRows rows_{};
    PictureRows shownRows_{}; // those of the picture last drawn
    float zoom_ = 1.0f; // the window's, as the last offscreen pass gave it
    bool imagesCurrent_ = false; // the picture holds this frame's light
    int turn_ = 0;               // which of the slot's two pictures of the light is this frame's
    double fadeClock_ = 0.0;
    double hold_ = 0.0;
    // The layer known to be all black, so that fading it would change nothing; or null.
    const NVGLUframebuffer* blackLayer_ = nullptr;
    // The light as made last (not yet shown if lightMade_), and the reading ahead: a job that
    // advances the traces by aheadDt_ and makes the light, started when a frame is coming.
    StageLight madeInputs_{};
    bool lightMade_ = false;
    bool advancedAhead_ = false;
    double aheadDt_ = 0.0;
    StageLight aheadInputs_{};
    struct AheadJob {
        Stage* stage;
        void operator()() const { stage->runAhead(); }
    } aheadJob_{this};
    // Last, so that it is gone, and its job done, before anything the job touches.
    std::unique_ptr<BackgroundTask> ahead_;
};

// The fade step of one frame: the clock runs on by dt and, once the layer has faded by at
// least 6 %, returns that amount (the black to lay over it) and restarts the clock; else 0.
// The layer decays with a time constant of 2 x trails seconds; trails 0 clears every frame.
float stageFade(double& clock, double dt, float trails);

} // namespace kit::ui
