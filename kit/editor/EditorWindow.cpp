#include "kit/editor/EditorWindow.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

extern "C" {
#include "pugl/gl.h"
#include "pugl/pugl.h"
}

#include "kit/editor/Snapshot.h"
#include "kit/platform/BackBufferCopy.h"
#include "kit/platform/Clipboard.h"
#include "kit/platform/DrawingHeap.h"
#include "kit/platform/Focus.h"
#include "kit/platform/GuiApi.h"
#include "kit/platform/WindowErrorGuard.h"
#include "kit/plugin/EditorPorts.h"
#include "kit/state/EditorSize.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Fonts.h"
#include "kit/widgets/controls/ParameterMenu.h"
#include "kit/widgets/chrome/PresetWidgets.h"
#include "kit/widgets/chrome/Header.h"
#include "kit/brand/Brand.h"
#include "kit_nanovg_gl.h"

namespace kit {
namespace {

// The pixels a logical rectangle covers at zoom, any part of them.
platform::PixelArea pixelArea(const ui::Rect& r, float zoom) {
    const int x0 = static_cast<int>(std::floor(r.x * zoom)), y0 = static_cast<int>(std::floor(r.y * zoom));
    const int x1 = static_cast<int>(std::ceil((r.x + r.width) * zoom));
    const int y1 = static_cast<int>(std::ceil((r.y + r.height) * zoom));
    return {x0, y0, x1 - x0, y1 - y0};
}

constexpr double kDoubleClickSeconds = 0.35;
// In logical units, as is the grip size, so both grow on screen with the zoom.
constexpr float kDoubleClickDistance = 4.0f;
constexpr float kGripSize = 16.0f;
constexpr float kHeaderHeight = 48.0f;
// At 60 frames a second, half a second at most between whole frames.
constexpr int kPartialFramesBetweenWhole = 29;

// The context's OpenGL version is checked: the procedure lookup answers even unknown names.
bool hasOpenGl3() {
    // Only the first character is tested: "3.3.0" passes and "2.1" fails, as does a text that
    // starts with a word, such as "OpenGL ES 3.0". A null string counts as too old.
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    return version && version[0] >= '3' && version[0] <= '9';
}

KitGlProc lookupGl(const char* name) { return reinterpret_cast<KitGlProc>(puglGetProcAddress(name)); }

bool isFine(unsigned modifiers) { return (modifiers & (PUGL_MOD_SHIFT | PUGL_MOD_CTRL)) != 0; }

} // namespace

// pugl calls a plain function, so the window is found again through the handle the constructor
// stored in the view. Events that arrive without one are ignored.
struct EditorWindowEvents {
    static PuglStatus on(PuglView* view, const PuglEvent* event) {
        auto* self = static_cast<EditorWindow*>(puglGetHandle(view));
        if (!self || !event) return PUGL_SUCCESS;
        self->handleEvent(event);
        return PUGL_SUCCESS;
    }
};

std::unique_ptr<Editor> EditorWindow::create(const EditorPorts& ports) { return std::make_unique<EditorWindow>(ports); }

// Builds the widgets first and the pugl view second. If pugl gives no world or view, the object
// still exists with its widget tree and sizes, and the other methods test the null pointers. No
// system window is made here; that waits for setParent.
EditorWindow::EditorWindow(const EditorPorts& ports) : ports_(ports) {
    const Size stored = ports.settings.editorSize();
    const Size fallback = ports.settings.defaultEditorSize();
    zoom_ = ports.settings.editorSettings().zoom;
    root_.reset({usableEditorSide(stored.width, fallback.width), usableEditorSide(stored.height, fallback.height)});
    parameterCache_.assign(ports.parameters.params().count(), std::numeric_limits<double>::quiet_NaN());
    if (const char* dir = snapshot::variable("KIT_SHOT_FRAMES")) frameDirectory_ = dir;

    const clap_plugin_descriptor* d = ports.look.descriptor();
    root_.productTitle = d && d->name ? d->name : "";
    root_.productHelp = std::string(ports.look.helpText());
    root_.versionText = d && d->version ? d->version : "";
    root_.creditText = std::string(ports_.look.brand().creditText);
    assemble();

    // A module, not a program: the code runs inside a host that has its own windows and event
    // loop.
    world_ = puglNewWorld(PUGL_MODULE, 0);
    if (!world_) return;
    view_ = puglNewView(world_);
    if (!view_) return;
    // Set before the event function, so that events find their window from the first one on.
    puglSetHandle(view_, this);
    puglSetBackend(view_, puglGlBackend());
    puglSetEventFunc(view_, EditorWindowEvents::on);
    puglSetWindowTitle(view_, root_.productTitle.c_str());
    const PixelSize px = size();
    puglSetSizeHint(view_, PUGL_DEFAULT_SIZE, static_cast<PuglSpan>(px.width), static_cast<PuglSpan>(px.height));
    puglSetViewHint(view_, PUGL_RESIZABLE, PUGL_TRUE);
    applySizeHints();
    puglSetViewHint(view_, PUGL_DOUBLE_BUFFER, PUGL_TRUE);
    // No waiting for the screen's refresh when buffers are swapped, as that would hold up the
    // thread that calls tick.
    puglSetViewHint(view_, PUGL_SWAP_INTERVAL, 0);
    // NanoVG needs the stencil buffer to fill shapes, and the stroke option chosen in realize uses
    // it too.
    puglSetViewHint(view_, PUGL_STENCIL_BITS, 8);
    puglSetViewHint(view_, PUGL_CONTEXT_VERSION_MAJOR, 3);
    puglSetViewHint(view_, PUGL_CONTEXT_VERSION_MINOR, 3);
    puglSetViewHint(view_, PUGL_USE_COMPAT_PROFILE, PUGL_FALSE);
}

EditorWindow::~EditorWindow() {
    if (snapshot::variable("KIT_SHOT")) {
        std::fputs(snapshot::statisticsLine(busiestSecond_, tickDivider_, drawTimeAverage_).c_str(), stdout);
        std::fflush(stdout);
    }
    // Freeing the view sends the unrealize event while the OpenGL context still exists.
    if (view_) puglFreeView(view_);
    // The view belongs to the world, so the world goes last.
    if (world_) puglFreeWorld(world_);
}

void EditorWindow::assemble() {
    animating_.clear();
    layoutKey_ = ports_.look.editorLayoutKey();
    const ui::Point W = root_.size();
    root_.make<ui::Header>(ports_.settings, ports_.look, root_, ui::Rect{0.0f, 0.0f, W.x, kHeaderHeight});
    ui::addPresetBar(root_, ports_.presets, ports_.history, presetUi_);
    ports_.look.buildEditor(root_);
    // Last, so that when open it lies over the product's widgets.
    ui::addPresetBrowser(root_, ports_.presets, presetUi_);
}

std::uint32_t EditorWindow::pixels(float logical) const { return pixelLength(logical, zoom_); }

// From window pixels to the units the widgets use: at a zoom of 1.5, the pixel (300, 150) becomes
// (200, 100).
ui::Point EditorWindow::logical(double x, double y) const {
    return {static_cast<float>(x / zoom_), static_cast<float>(y / zoom_)};
}

// Worked out from the logical size on each call, so a change of zoom or size cannot leave an old
// pixel size behind.
PixelSize EditorWindow::size() const { return {pixels(root_.size().x), pixels(root_.size().y)}; }

// Gives the nearest size the editor accepts. A product that cannot be resized answers with its
// present size, whatever was asked.
PixelSize EditorWindow::adjustSize(PixelSize s) const {
    if (!ports_.settings.isResizable()) return size();
    const Size minimum = ports_.settings.minimumEditorSize();
    // Each side between the product's minimum and the size limit; the minimum wins.
    auto fit = [&](std::uint32_t asked, float least) {
        const std::uint32_t low = pixels(least);
        // The inner max keeps the upper bound from falling below the lower one, a case for which
        // std::clamp is undefined.
        return std::clamp(asked, low, std::max(low, pixels(kMaxEditorSide)));
    };
    return {fit(s.width, minimum.width), fit(s.height, minimum.height)};
}

// Takes a size only if adjustSize would leave it unchanged; the caller is expected to have
// adjusted it before. The present size is accepted without any work, which spares the widgets a
// rebuild.
bool EditorWindow::setSize(PixelSize s) {
    const PixelSize fitted = adjustSize(s);
    if (fitted.width != s.width || fitted.height != s.height) return false;
    const PixelSize current = size();
    if (s.width == current.width && s.height == current.height) return true;
    const float w = static_cast<float>(s.width / zoom_);
    const float h = static_cast<float>(s.height / zoom_);
    // Stored in logical units, so the setting means the same at any zoom: 1200 pixels at a zoom of
    // 1.5 are kept as 800.
    ports_.settings.setEditorSize(w, h);
    root_.reset({w, h});
    assemble();
    dirty_ = true;
    resizedShots_ = 0;
    if (view_) puglSetSize(view_, s.width, s.height);
    return true;
}

// The widgets stay as they are, since their logical size does not change. The size hints are in
// pixels and have to be set again.
void EditorWindow::setZoom(double zoom) {
    zoom_ = zoom;
    dirty_ = true;
    const PixelSize s = size();
    if (view_) puglSetSize(view_, s.width, s.height);
    applySizeHints();
}

// Hosts copy the window's size hints onto their own windows, so they carry the minimum
// alone: a maximum (or a fixed size) would stop the host from following the grip. A product
// that is not resizable keeps its size through the GUI calls and gives no limits at all.
void EditorWindow::applySizeHints() {
    if (!view_) return;
    const bool resizable = ports_.settings.isResizable();
    const Size minimum = ports_.settings.minimumEditorSize();
    puglSetSizeHint(view_, PUGL_MIN_SIZE, resizable ? static_cast<PuglSpan>(pixels(minimum.width)) : 0,
                    resizable ? static_cast<PuglSpan>(pixels(minimum.height)) : 0);
}

// Makes the real window inside the host's. The parent must be known before puglRealize. Once this
// has succeeded, further calls just return true; after a failure it can be tried again.
bool EditorWindow::setParent(const clap_window& window) {
    if (!view_ || realized_) return realized_;
    puglSetParentWindow(view_, platform::parentWindowHandle(window));
    // Must exist before puglRealize, so that window system errors raised during that call are
    // noticed even when pugl reports success.
    platform::WindowErrorGuard guard;
    const PuglStatus status = puglRealize(view_);
    realized_ = status == PUGL_SUCCESS && !guard.failed();
    return realized_;
}

bool EditorWindow::show() {
    if (realized_) puglShow(view_);
    return true;
}

bool EditorWindow::hide() {
    if (realized_) puglHide(view_);
    return true;
}

void EditorWindow::tick() {
    if (world_) puglUpdate(world_, 0.0);
    ++tickCount_;
    if (ports_.look.editorLayoutKey() != layoutKey_) {
        root_.reset(root_.size());
        assemble();
        dirty_ = true;
        layoutShots_ = 0;
    }
    if (!realized_ || !puglGetVisible(view_)) return;
    bool redraw = dirty_ || frameDirectory_.has_value() || shownPresetChanged() ||
                  (root_.isAnimating() && tickCount_ % static_cast<unsigned>(tickDivider_) == 0);
    const ParamSet& params = ports_.parameters.params();
    for (std::size_t i = 0; !redraw && i < parameterCache_.size(); ++i) {
        // NaN on either side compares unequal, so a fresh cache always redraws.
        redraw = params.getValue(params.specAt(i).id) != parameterCache_[i];
    }
    // Drawn at the next event pump: the window library's update event asks for it there.
    if (!redraw) return;
    redrawPending_ = true;
    // Remembered now: a widget that stops animating in the coming frame still shows its end.
    noteAnimatingRegions();
    // The frame's own work may start now, while the host waits for its next tick.
    const double now = puglGetTime(world_);
    const double dt = lastAheadTime_ > 0.0 && !frameDirectory_ ? now - lastAheadTime_ : 1.0 / 60.0;
    lastAheadTime_ = now;
    root_.prepareAhead(static_cast<float>(zoom_), dt);
}

void EditorWindow::postRedisplay() {
    if (!backBufferCopy_.copy || dirty_ || regions_.empty()) {
        puglPostRedisplay(view_);
        return;
    }
    // The frame shows the regions it draws itself, and what the window system asks for: one
    // pixel of a region asks for the frame and adds nothing to show, where the regions'
    // bounds would add all that lies between them.
    const platform::PixelArea p = pixelArea(regions_.front(), static_cast<float>(zoom_));
    puglPostRedisplayRect(view_, {static_cast<PuglCoord>(p.x), static_cast<PuglCoord>(p.y), 1, 1});
}

// Where the widgets animating now may change, and those that animated when the frame was
// asked for: one that stops in the coming frame still shows its end.
void EditorWindow::noteAnimatingRegions() {
    for (const auto& w : root_.widgets()) {
        const bool asked = std::find(animating_.begin(), animating_.end(), w.get()) != animating_.end();
        if (!asked && !w->isAnimating()) continue;
        if (!asked) animating_.push_back(w.get());
        w->noteChangingAreas(regions_);
    }
}

void EditorWindow::realize() {
    vg_ = nullptr;
    platform::prepareDrawingHeap();
    if (!hasOpenGl3() || kitNanoVgLoadGl(lookupGl) != 0) return;
    vg_ = nvgCreateGL3(NVG_ANTIALIAS | NVG_STENCIL_STROKES);
    if (vg_) ui::registerFonts(vg_);
    // Where the back buffer can be shown in parts, the window never swaps (the window library
    // swaps only a view it takes for double-buffered), so the back buffer is the kept picture.
    // KIT_CANVAS draws through the canvas anyway, as on window systems without the copy.
    backBufferCopy_ = {};
    bufferSize_ = {};
    heldSize_ = {};
    if (vg_ && !snapshot::variable("KIT_CANVAS") && puglGetViewHint(view_, PUGL_DOUBLE_BUFFER) == PUGL_TRUE)
        backBufferCopy_ = platform::findBackBufferCopy(puglGetNativeWorld(world_), puglGetNativeView(view_));
    if (backBufferCopy_.copy) puglSetViewHint(view_, PUGL_DOUBLE_BUFFER, PUGL_FALSE);
}

void EditorWindow::unrealize() {
    if (backBufferCopy_.copy) puglSetViewHint(view_, PUGL_DOUBLE_BUFFER, PUGL_TRUE);
    backBufferCopy_ = {};
    bufferSize_ = {};
    heldSize_ = {};
    root_.releaseFramebuffers();
    if (canvas_) nvgluDeleteFramebuffer(canvas_);
    canvas_ = nullptr;
    canvasSize_ = {};
    if (vg_) nvgDeleteGL3(vg_);
    vg_ = nullptr;
}

void EditorWindow::drawGrip() {
    if (!ports_.settings.isResizable()) return;
    const ui::Point W = root_.size();
    nvgStrokeColor(vg_, ui::colour(ui::kTextFaint));
    nvgStrokeWidth(vg_, 1.0f);
    for (int i = 1; i <= 3; ++i) {
        // Three slanted lines at distances of 4, 8 and 12 from the corner, which keeps them inside
        // the 16 unit square that pointerPress treats as the grip.
        const float d = 4.0f * static_cast<float>(i);
        nvgBeginPath(vg_);
        nvgMoveTo(vg_, W.x - d, W.y - 2.0f);
        nvgLineTo(vg_, W.x - 2.0f, W.y - d);
        nvgStroke(vg_);
    }
}

// The canvas at the window's size, made anew (then `made` is set) when the size changed;
// null if the context cannot make one.
NVGLUframebuffer* EditorWindow::canvas(PixelSize px, bool& made) {
    made = false;
    if (canvas_ && canvasSize_.width == px.width && canvasSize_.height == px.height) return canvas_;
    if (canvas_) nvgluDeleteFramebuffer(canvas_);
    canvas_ = nvgluCreateFramebuffer(vg_, static_cast<int>(px.width), static_cast<int>(px.height), NVG_IMAGE_NEAREST);
    canvasSize_ = canvas_ ? px : PixelSize{};
    made = canvas_ != nullptr;
    return canvas_;
}

// A parameter a host moved redraws the widgets that show it. One that no widget shows may
// show anywhere, so it makes the frame whole, as does a new preset name or A/B slot, which
// change without a parameter when a host loads a state.
bool EditorWindow::noteChanges() {
    bool whole = false;
    const ParamSet& params = ports_.parameters.params();
    for (std::size_t i = 0; i < parameterCache_.size(); ++i) {
        const double v = params.getValue(params.specAt(i).id);
        // NaN on either side compares unequal, so a fresh cache always counts as a change.
        if (!(v == parameterCache_[i]) && !root_.noteParameterRegions(params.specAt(i).id, regions_)) whole = true;
        parameterCache_[i] = v;
    }
    if (shownPresetChanged()) whole = true;
    shownPresetName_ = ports_.presets.presetName();
    shownSlotB_ = ports_.history.slotBIsLive();
    return whole;
}

bool EditorWindow::shownPresetChanged() const {
    return ports_.presets.presetName() != shownPresetName_ || ports_.history.slotBIsLive() != shownSlotB_;
}

void EditorWindow::frame(const platform::PixelArea& exposed) {
    // Input (dirty) makes the frame whole, and so do changes the widgets cannot place.
    bool whole = noteChanges() || dirty_;
    dirty_ = false;

    const double now = puglGetTime(world_);
    const double dt = (lastFrameTime_ > 0.0 && !frameDirectory_) ? now - lastFrameTime_ : 1.0 / 60.0;
    lastFrameTime_ = now;
    if (now - secondStart_ >= 1.0) {
        secondStart_ = now;
        framesThisSecond_ = 0;
    }
    ++framesThisSecond_;
    busiestSecond_ = std::max(busiestSecond_, framesThisSecond_);

    const Brand& brand = ports_.look.brand();
    ui::currentPalette = &brand.palette;
    if (vg_ && !logoWritten_) {
        logoWritten_ = true;
        if (const char* base = snapshot::variable("KIT_SHOT_LOGO"))
            snapshot::writeLogo(vg_, brand.mark, brand.palette.accent, base);
    }
    if (vg_) root_.renderOffscreen(vg_, static_cast<float>(zoom_), dt);

    const PixelSize px = size();
    const int w = static_cast<int>(px.width);
    const int h = static_cast<int>(px.height);
    whole = whole || px.width != lastFrameSize_.width || px.height != lastFrameSize_.height || root_.helpMode ||
            root_.popup() || root_.editing();
    // The back buffer is the window's size as the window system has it, which lags behind a
    // size the editor asked for: a picture of another size is not kept.
    int backWidth = 0, backHeight = 0;
    const bool inPlace = platform::windowPixels(backBufferCopy_, backWidth, backHeight);
    const PixelSize back{static_cast<std::uint32_t>(backWidth), static_cast<std::uint32_t>(backHeight)};
    const bool backFits = back.width == px.width && back.height == px.height;
    if (inPlace) {
        // The back buffer takes the window's size when first drawn into, and a new one only
        // after a swap, which shows the last picture again.
        if (bufferSize_.width == 0) {
            bufferSize_ = back;
        } else if (bufferSize_.width != back.width || bufferSize_.height != back.height) {
            platform::renewBackBuffer(backBufferCopy_);
            bufferSize_ = back;
            heldSize_ = {};
        }
    }
    if (!vg_) {
        glViewport(0, 0, w, h);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        return;
    }
    // A partial frame needs the last picture to draw over. The back buffer keeps it where it
    // is shown by copying; elsewhere the picture is drawn into the canvas and copied to the
    // window, whatever the window's buffers hold after a swap. Without either every frame is
    // drawn whole into the window.
    bool made = false;
    NVGLUframebuffer* target = inPlace ? nullptr : canvas(px, made);
    const bool kept = inPlace ? backFits && heldSize_.width == back.width && heldSize_.height == back.height
                              : target && !made;
    // Every so often the picture is drawn whole anyway, for state the window does not watch.
    const bool partial = !whole && kept && framesSinceWhole_ < kPartialFramesBetweenWhole;
    framesSinceWhole_ = partial ? framesSinceWhole_ + 1 : 0;
    nvgluBindFramebuffer(target);
    glViewport(0, 0, w, h);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    if (partial) {
        noteAnimatingRegions();
        // Only the regions drawn need their stencil clear: clearing the whole window's costs a
        // software rasteriser a pass over every pixel.
        glEnable(GL_SCISSOR_TEST);
        for (const ui::Rect& r : regions_) {
            const platform::PixelArea a = pixelArea(r, static_cast<float>(zoom_));
            glScissor(a.x, h - a.y - a.height, a.width, a.height);
            glClear(GL_STENCIL_BUFFER_BIT);
        }
        glDisable(GL_SCISSOR_TEST);
        root_.drawRegions(vg_, dt, regions_, static_cast<float>(zoom_));
        ++partialFrames_;
    } else {
        glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        const ui::Point W = root_.size();
        nvgBeginFrame(vg_, W.x, W.y, static_cast<float>(zoom_));
        root_.draw(vg_, dt);
        drawGrip();
        nvgEndFrame(vg_);
    }
    if (inPlace) {
        // What the frame drew, and what the window system asked to be shown again.
        shownAreas_.assign(1, exposed);
        if (partial)
            for (const ui::Rect& r : regions_) shownAreas_.push_back(pixelArea(r, static_cast<float>(zoom_)));
        else
            shownAreas_.push_back({0, 0, w, h});
        const bool shown = platform::showBackBuffer(backBufferCopy_, shownAreas_, backWidth, backHeight);
        heldSize_ = shown && backFits ? back : PixelSize{};
    }
    regions_.clear();
    animating_.clear();
    if (target) {
        nvgluBindFramebuffer(nullptr);
        kitNanoVgShowFramebuffer(target, w, h);
    }
    lastFrameSize_ = px;

    const double t = puglGetTime(world_) - now;
    // The first frame also compiles the shaders and uploads the fonts: counted, it would
    // halve the frame rate until the average came down again.
    if (frameCount_ > 0) {
        drawTimeAverage_ = drawTimeValid_ ? drawTimeAverage_ + 0.1 * (t - drawTimeAverage_) : t;
        drawTimeValid_ = true;
    }
    if (drawTimeAverage_ > 0.006)
        tickDivider_ = 2;
    else if (drawTimeAverage_ < 0.003)
        tickDivider_ = 1;
    ++frameCount_;
    frameShots();
}

// Writes pictures of the finished frame to files when the matching variables are set. It runs
// after the frame counter has gone up, so the first frame is number 1.
void EditorWindow::frameShots() {
    const PixelSize px = size();
    const int w = static_cast<int>(px.width);
    const int h = static_cast<int>(px.height);
    if (frameCount_ == 75)
        if (const char* path = snapshot::variable("KIT_SHOT")) snapshot::writeFrame(path, w, h);
    if (frameDirectory_) snapshot::writeFrame(snapshot::frameFileName(*frameDirectory_, frameCount_), w, h);
    struct StateShot {
        int& counter;
        bool holds;
        const char* variable;
    };
    // The preset browser arrives with its own widget; until then its state never holds.
    const StateShot states[] = {
        {menuShots_, root_.popup() != nullptr, "KIT_SHOT_MENU"},
        {helpShots_, root_.helpMode, "KIT_SHOT_HELP"},
        {editShots_, root_.editing() != nullptr, "KIT_SHOT_EDIT"},
        {browserShots_, presetUi_.browserOpen, "KIT_SHOT_BROWSER"},
    };
    for (const StateShot& s : states)
        if (snapshot::stateShot(s.counter, s.holds))
            if (const char* path = snapshot::variable(s.variable)) snapshot::writeFrame(path, w, h);
    if (snapshot::resizedShot(resizedShots_))
        if (const char* path = snapshot::variable("KIT_SHOT_RESIZED")) snapshot::writeFrame(path, w, h);
    if (snapshot::layoutShot(layoutShots_))
        if (const char* path = snapshot::variable("KIT_SHOT_LAYOUT")) snapshot::writeFrame(path, w, h);
}

void EditorWindow::handleEvent(const void* raw) {
    const PuglEvent& event = *static_cast<const PuglEvent*>(raw);
    switch (event.type) {
    case PUGL_POINTER_IN:
    case PUGL_POINTER_OUT:
    case PUGL_BUTTON_PRESS:
    case PUGL_BUTTON_RELEASE:
    case PUGL_MOTION:
    case PUGL_SCROLL:
    case PUGL_FOCUS_OUT:
    case PUGL_KEY_PRESS:
    case PUGL_TEXT: dirty_ = true; break;
    default: break;
    }
    switch (event.type) {
    case PUGL_CREATE: realize(); break;
    case PUGL_UPDATE:
        // A frame that shows part of the back buffer asks for a pixel of the regions it knows
        // of; the rest it finds in the frame shows more anyway.
        if (redrawPending_) postRedisplay();
        redrawPending_ = false;
        break;
    case PUGL_DESTROY: unrealize(); break;
    case PUGL_EXPOSE: frame({event.expose.x, event.expose.y, event.expose.width, event.expose.height}); break;
    case PUGL_FOCUS_OUT: root_.focusLost(true); break;
    case PUGL_KEY_PRESS: keyPress(event.key.key, event.key.state); break;
    case PUGL_TEXT: root_.textInput(event.text.string); break;
    case PUGL_POINTER_OUT: root_.pointerLeave(); break;
    case PUGL_BUTTON_PRESS:
        if (event.button.button == 0) pointerPress(event.button.x, event.button.y, event.button.state);
        break;
    case PUGL_BUTTON_RELEASE:
        pointerRelease(event.button.button, event.button.x, event.button.y, event.button.state);
        break;
    case PUGL_MOTION: {
        const ui::Point pos = logical(event.motion.x, event.motion.y);
        if (gripDrag_)
            ports_.settings.resizeEditor(pixels(pos.x + gripOffsetX_), pixels(pos.y + gripOffsetY_));
        else
            root_.pointerMove(pos, isFine(event.motion.state));
        break;
    }
    case PUGL_SCROLL: {
        const bool vertical = event.scroll.direction == PUGL_SCROLL_UP || event.scroll.direction == PUGL_SCROLL_DOWN ||
                              event.scroll.direction == PUGL_SCROLL_SMOOTH;
        root_.wheel(logical(event.scroll.x, event.scroll.y), vertical ? static_cast<float>(event.scroll.dy) : 0.0f,
                    isFine(event.scroll.state));
        break;
    }
    default: break;
    }
    applyFocusRule();
}

// The grip is tested before the widgets. A press on it starts no undo step and is not remembered
// for double clicks.
void EditorWindow::pointerPress(double x, double y, unsigned modifiers) {
    const ui::Point pos = logical(x, y);
    double now = puglGetTime(world_);
    const ui::Point W = root_.size();
    if (ports_.settings.isResizable() && pos.x >= W.x - kGripSize && pos.x < W.x && pos.y >= W.y - kGripSize && pos.y < W.y) {
        gripDrag_ = true;
        gripOffsetX_ = W.x - pos.x;
        gripOffsetY_ = W.y - pos.y;
        return;
    }
    const bool isDouble = now - lastClickTime_ < kDoubleClickSeconds && std::fabs(pos.x - lastClickX_) < kDoubleClickDistance &&
                          std::fabs(pos.y - lastClickY_) < kDoubleClickDistance;
    // With -1 as the remembered time, the next press is at least a second later by this reckoning.
    // A third quick click therefore counts as a single one and not as another double.
    if (isDouble) now = -1.0;
    lastClickTime_ = now;
    lastClickX_ = pos.x;
    lastClickY_ = pos.y;
    // Opened before the widgets see the press and closed on release, so that a whole drag becomes
    // one undo step.
    ports_.history.beginChange();
    root_.pointerPress(pos, isFine(modifiers), isDouble);
    // The keyboard is taken only when a widget needs keys; until then the host keeps its
    // shortcuts.
    if (!focusTaken_ && (root_.editing() || root_.keyWidget())) {
        puglGrabFocus(view_);
        focusTaken_ = true;
    }
}

void EditorWindow::pointerRelease(unsigned button, double x, double y, unsigned modifiers) {
    if (button == 0) {
        if (gripDrag_) {
            gripDrag_ = false;
            // Ends the grip drag alone: the widgets never saw its press, and no change was begun
            // in the history.
            return;
        }
        root_.pointerRelease();
        ports_.history.endAllChanges();
        return;
    }
    if (button == 1) {
        const ui::Point pos = logical(x, y);
        root_.closePopup();
        // Brings the widgets up to date with the pointer's position before asking which parameter
        // lies there.
        root_.pointerMove(pos, isFine(modifiers));
        const ui::ParamBinding bound = root_.parameterAt(pos);
        if (bound.valid && ui::openParameterMenu(root_, ports_.parameters, bound.id, pos) && !focusTaken_) {
            // Escape closes the menu, so the keys are ours while it is open.
            puglGrabFocus(view_);
            focusTaken_ = true;
        }
    }
}

// Handles shortcuts and control keys; typed characters come separately, as text events. Without a
// text entry, Ctrl combinations end here, whether or not they did anything. During one, only
// Ctrl+V is special, and the others go on to the switch below.
void EditorWindow::keyPress(unsigned key, unsigned modifiers) {
    const bool editing = root_.editing() != nullptr;
    if (modifiers & PUGL_MOD_CTRL) {
        // With Shift held the key can arrive as a capital, so letters are brought to lower case:
        // 'Z' is 90 - 65 + 97 = 122, which is 'z'.
        const unsigned letter = key >= 'A' && key <= 'Z' ? key - 'A' + 'a' : key;
        if (!editing) {
            const bool shift = (modifiers & PUGL_MOD_SHIFT) != 0;
            if (letter == 'z' && !shift) ports_.history.undo();
            if ((letter == 'z' && shift) || letter == 'y') ports_.history.redo();
            return;
        }
        if (letter == 'v') {
            root_.textInput(platform::clipboardText(puglGetNativeWorld(world_), puglGetNativeView(view_)));
            return;
        }
    }
    // During a text entry Escape belongs to the entry and is passed on below, even if help is on.
    if (key == PUGL_KEY_ESCAPE && !editing && (root_.popup() || root_.helpMode)) {
        root_.closePopup();
        root_.leaveHelp();
        return;
    }
    if (!editing && !root_.keyWidget()) return;
    switch (key) {
    case '\r':
    case '\n': root_.key(ui::KeyCode::Enter); break;
    case '\t': root_.key(ui::KeyCode::Tab); break;
    case PUGL_KEY_ESCAPE: root_.key(ui::KeyCode::Escape); break;
    case PUGL_KEY_BACKSPACE: root_.key(ui::KeyCode::Backspace); break;
    case PUGL_KEY_UP: root_.key(ui::KeyCode::Up); break;
    case PUGL_KEY_DOWN: root_.key(ui::KeyCode::Down); break;
    default: break;
    }
}

// Gives the keyboard back to the parent window once no text entry, menu or key widget needs it. It
// acts only on focus this window took itself, and clears the flag first so that the focus is
// handed over once.
void EditorWindow::applyFocusRule() {
    if (!focusTaken_ || root_.editing() || root_.popup() || root_.keyWidget()) return;
    focusTaken_ = false;
    platform::handFocusToParent(puglGetNativeWorld(world_), puglGetNativeView(view_));
}

} // namespace kit
