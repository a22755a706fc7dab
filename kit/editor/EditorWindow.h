#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kit/platform/BackBufferCopy.h"
#include "kit/plugin/Editor.h"
#include "kit/plugin/EditorPorts.h"
#include "kit/widgets/chrome/PresetUiState.h"
#include "kit/ui/WidgetRoot.h"

struct PuglWorldImpl;
struct PuglViewImpl;
struct NVGLUframebuffer;

namespace kit {

// The editor's native child window: a Pugl view with an OpenGL 3.3 core context drawn
// with NanoVG, paced by the host's timer. Sizes the host sees are pixels; everything
// inside is logical units (pixels = lround(logical x zoom)).
//
// Where the window system can show part of the back buffer, the back buffer keeps the picture
// between frames and a frame shows what it drew; elsewhere the picture is drawn into an
// offscreen canvas that keeps it, and copied to the window whole. Input, a size, the help
// overlay, a popup, a text edit, a parameter no widget shows, a new preset name or A/B slot
// redraw it whole. A frame asked for by animation or by parameters a host moved redraws only
// the rectangles of the animating widgets and of the widgets that show those parameters;
// every 30th such frame is drawn whole, for state the window does not watch.
// Main thread only.
class EditorWindow final : public Editor {
public:
    explicit EditorWindow(const EditorPorts& ports);
    ~EditorWindow() override;
    EditorWindow(const EditorWindow&) = delete;
    EditorWindow& operator=(const EditorWindow&) = delete;

    static std::unique_ptr<Editor> create(const EditorPorts& ports);

    PixelSize size() const override;
    PixelSize adjustSize(PixelSize size) const override;
    bool setSize(PixelSize size) override;
    bool setParent(const clap_window& window) override;
    bool show() override;
    bool hide() override;
    void tick() override;
    void setZoom(double zoom) override;

    ui::WidgetRoot& root() { return root_; }
    ui::PresetUiState& presetUi() { return presetUi_; }
    int frameCount() const { return frameCount_; }
    // Frames that redrew only some widgets.
    int partialFrameCount() const { return partialFrames_; }

private:
    friend struct EditorWindowEvents;
    // The window library's event callback; the argument is a PuglEvent.
    void handleEvent(const void* event);
    void assemble();
    void realize();
    void unrealize();
    // Draws a frame and shows it, and what the window system asks to be shown again.
    void frame(const platform::PixelArea& exposed);
    void noteAnimatingRegions();
    // Asks the window library for a frame, at the next event pump.
    void postRedisplay();
    void drawGrip();
    NVGLUframebuffer* canvas(PixelSize size, bool& made);
    bool noteChanges();
    // Whether the preset's name or the live A/B slot differ from what the window shows.
    bool shownPresetChanged() const;
    void frameShots();
    void pointerPress(double x, double y, unsigned modifiers);
    void pointerRelease(unsigned button, double x, double y, unsigned modifiers);
    void keyPress(unsigned key, unsigned modifiers);
    void applyFocusRule();
    void applySizeHints();
    std::uint32_t pixels(float logical) const;
    ui::Point logical(double x, double y) const;

    EditorPorts ports_;
    ui::WidgetRoot root_;
    ui::PresetUiState presetUi_; // outlives every rebuild of the root
    double zoom_ = 1.0;
    PuglWorldImpl* world_ = nullptr;
    PuglViewImpl* view_ = nullptr;
    struct NVGcontext* vg_ = nullptr;
    bool realized_ = false;
    double lastFrameTime_ = 0.0;
    double lastAheadTime_ = 0.0; // when the widgets were last asked to prepare a frame ahead
    double lastClickTime_ = -1.0;
    float lastClickX_ = 0.0f;
    float lastClickY_ = 0.0f;
    int frameCount_ = 0;
    int partialFrames_ = 0;
    int framesSinceWhole_ = 0;
    PixelSize lastFrameSize_{};
    // Shows the back buffer in parts, or nothing. The back buffer's size (0 x 0 before the
    // first frame), the size of the whole picture it holds (none: 0 x 0), and the areas of it
    // a frame shows.
    platform::BackBufferCopy backBufferCopy_{};
    PixelSize bufferSize_{};
    PixelSize heldSize_{};
    std::vector<platform::PixelArea> shownAreas_;
    // What the window shows, kept for the next frame, where the back buffer cannot keep it.
    NVGLUframebuffer* canvas_ = nullptr;
    PixelSize canvasSize_{};
    // The rectangles the next partial frame redraws: where the widgets that animate may change,
    // noted at the tick that asked for the frame and again at the frame, and the widgets that
    // show a parameter that moved.
    std::vector<ui::Rect> regions_;
    std::vector<const ui::Widget*> animating_; // those whose regions the coming frame draws
    std::string shownPresetName_;
    bool shownSlotB_ = false;
    unsigned tickCount_ = 0;
    double drawTimeAverage_ = 0.0;
    bool drawTimeValid_ = false;
    int tickDivider_ = 1;
    double secondStart_ = 0.0;
    int framesThisSecond_ = 0;
    int busiestSecond_ = 0;
    int menuShots_ = 0;
    int helpShots_ = 0;
    int editShots_ = 0;
    int browserShots_ = 0;
    int resizedShots_ = -1;
    int layoutShots_ = -1;
    int layoutKey_ = 0;
    bool logoWritten_ = false;
    std::optional<std::string> frameDirectory_;
    bool dirty_ = true;
    bool redrawPending_ = false;
    bool gripDrag_ = false;
    float gripOffsetX_ = 0.0f;
    float gripOffsetY_ = 0.0f;
    bool focusTaken_ = false;
    std::vector<double> parameterCache_;
};

} // namespace kit
