#include "kit/widgets/display/Stage.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/BackgroundTask.h"
#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/WidgetRoot.h"
#include "kit/widgets/display/TraceHistory.h"
#include "kit_nanovg_gl.h"

namespace kit::ui {
namespace {

constexpr float kRadius = 4.0f;
// Fading by less than this per step would be lost in 8-bit colour, so small amounts wait.
constexpr float kSmallestFade = 0.06f;

void clearLayer(NVGLUframebuffer* fb, LayerSize size) {
    nvgluBindFramebuffer(fb);
    glViewport(0, 0, size.width, size.height);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    nvgluBindFramebuffer(nullptr);
}

// A framebuffer of the given size in the slot, cleared to opaque black when new (then
// `made` is set); null if one cannot be made.
NVGLUframebuffer* layerFramebuffer(NVGcontext* vg, FramebufferSlot& slot, LayerSize size, bool& made) {
    made = false;
    if (slot.framebuffer && slot.width == size.width && slot.height == size.height) return slot.framebuffer;
    if (slot.framebuffer) nvgluDeleteFramebuffer(slot.framebuffer);
    slot.framebuffer = nvgluCreateFramebuffer(vg, size.width, size.height, 0);
    slot.width = slot.framebuffer ? size.width : 0;
    slot.height = slot.framebuffer ? size.height : 0;
    if (!slot.framebuffer) return nullptr;
    clearLayer(slot.framebuffer, size);
    made = true;
    return slot.framebuffer;
}

// The slot's premultiplied RGBA image, made anew when its size is not width x height; its
// handle, or 0 if none can be had.
int sizedImage(NVGcontext* vg, SlotImage& image, int width, int height) {
    if (image.handle && image.width == width && image.height == height) return image.handle;
    if (image.handle) nvgDeleteImage(vg, image.handle);
    image.handle = nvgCreateImageRaw(vg, width, height, NVG_IMAGE_NEAREST | NVG_IMAGE_PREMULTIPLIED,
                                     NVG_TEXTURE_RGBA, nullptr);
    image.width = image.handle ? width : 0;
    image.height = image.handle ? height : 0;
    return image.handle;
}

// The rows of the light's picture that change what the display shows: those with light and,
// where a shade darkens what lies beneath, those with something beneath it. Over a black well
// that is only what the traces drew beneath the light; over any other, every row.
PictureRows pictureRows(const TraceLight& light, bool shaded, bool blackWell) {
    if (shaded && !blackWell) return {0, light.height};
    int first = light.firstLit, end = light.endLit;
    if (shaded) {
        first = std::min(first, light.firstBeneath);
        end = std::max(end, light.endBeneath);
    }
    return first < end ? PictureRows{first, end} : PictureRows{};
}

// The rows of either.
PictureRows unite(PictureRows a, PictureRows b) {
    if (a.first >= a.end) return b;
    if (b.first >= b.end) return a;
    return {std::min(a.first, b.first), std::max(a.end, b.end)};
}

} // namespace

LayerSize stageLayerSize(Rect r, float zoom) {
    auto pixels = [zoom](float logical) {
        return std::max(1, static_cast<int>(std::lround(static_cast<double>(zoom) * logical)));
    };
    return {pixels(r.width), pixels(r.height)};
}

float stageFade(double& clock, double dt, float trails) {
    clock += dt;
    const double amount = trails <= 0.0f ? 1.0 : 1.0 - std::exp(-clock / (2.0 * trails));
    if (amount < kSmallestFade) return 0.0f;
    clock = 0.0;
    return static_cast<float>(amount);
}

Stage::Stage(WidgetRoot& root, Rect rect, StageSettings* settings)
    : Widget(rect), slot_(root.framebufferSlot()), settings_(settings) {}

Stage::~Stage() = default;

Trace* Stage::addTrace(std::unique_ptr<Trace> trace) {
    traces_.push_back(std::move(trace));
    return traces_.back().get();
}

Rect Stage::opaqueArea() const {
    const Rect r = rect();
    return {r.x + kRadius, r.y + kRadius, r.width - 2.0f * kRadius, r.height - 2.0f * kRadius};
}

HelpText Stage::help() const { return {"Stage", "Shows what the plugin does to the sound as it happens.", true}; }

bool Stage::advance(double dt) {
    waitAhead();
    imagesCurrent_ = false;
    lightMade_ = false;
    if (settings_->frozen) return false;
    advanceWith(dt, settings_->trails, zoom_);
    return true;
}

void Stage::advanceWith(double dt, float trails, float zoom) {
    bool live = false;
    double moved = 0.0;
    for (auto& t : traces_) {
        t->advance(dt);
        moved = std::max(moved, t->movedSeconds());
    }
    for (const auto& t : traces_)
        if ((live = t->isLive())) break;
    // The trail follows the picture, which moves with the data, not with the frames: frames
    // of the same data show the same trail. The picture scrolls its pixel columns by four seconds.
    const float scrolled = static_cast<float>(moved / (kTraceColumns * kTraceColumnSeconds)) *
                           static_cast<float>(pixelColumnCount(rect().width)) * zoom;
    // Trails Off keeps nothing of it, moved or not.
    fadeTrail(trail_, trailKeep(moved, trails), scrolled);
    live_ = live;
    moving_ = moved > 0.0;
    hold_ = live ? trails * 8.0 : std::max(0.0, hold_ - dt);
}

void Stage::renderOffscreen(NVGcontext* vg, float zoom, double dt) {
    waitAhead();
    zoom_ = zoom;
    startWorkers();
    // The traces read before the layer is made, so they stay current even while no
    // framebuffer can be had; frozen, they and the layer hold. Read ahead, they have read.
    const bool advanced = advancedAhead_ || advance(dt);
    advancedAhead_ = false;
    if (advanced) renderLayer(vg, dt);
}

void Stage::startWorkers() {
    if (workers_) return;
    workers_ = std::make_unique<WorkerPool>(WorkerPool::helpersForThisMachine());
    light_.workers = workers_.get();
    trail_.workers = workers_.get();
    ahead_ = std::make_unique<BackgroundTask>();
}

// The coming frame's reading and light, made on the display's threads while the host waits
// for its next tick: the frame then shows what had arrived by now, and its tick only shows it.
void Stage::prepareAhead(float zoom, double dt) {
    // A display that does not move is drawn only by a whole frame, which reads for itself.
    waitAhead();
    if (!ahead_ || !isAnimating()) return;
    imagesCurrent_ = false;
    lightMade_ = false;
    advancedAhead_ = true;
    for (auto& t : traces_) t->noteArrived();
    aheadDt_ = dt;
    aheadInputs_ = lightInputs(zoom);
    ahead_->start(aheadJob_);
}

void Stage::runAhead() {
    advanceWith(aheadDt_, aheadInputs_.trails, aheadInputs_.zoom);
    makeLight(aheadInputs_);
}

void Stage::waitAhead() const {
    if (ahead_) ahead_->wait();
}

void Stage::renderLayer(NVGcontext* vg, double dt) {
    const LayerSize size = stageLayerSize(rect(), zoom_);
    bool made = false;
    NVGLUframebuffer* fb = layerFramebuffer(vg, *slot_, size, made);
    if (!fb) return;
    // Without persistent drawing the layer only ever fades towards black, so it is made
    // black once and left alone: drawing into it and showing it in the same frame would make
    // the GPU finish the one before starting the other, the display's largest cost.
    bool persistent = false;
    for (const auto& t : traces_) persistent = persistent || t->drawsPersistent();
    if (!persistent) {
        if (blackLayer_ != fb && !made) clearLayer(fb, size);
        blackLayer_ = fb;
        return;
    }
    blackLayer_ = nullptr;

    const float w = rect().width;
    const float h = rect().height;
    nvgluBindFramebuffer(fb);
    glViewport(0, 0, size.width, size.height);
    nvgBeginFrame(vg, w, h, zoom_);
    if (const float fade = stageFade(fadeClock_, dt, settings_->trails); fade > 0.0f) {
        nvgBeginPath(vg);
        nvgRect(vg, 0.0f, 0.0f, w, h);
        nvgFillColor(vg, nvgRGBAf(0.0f, 0.0f, 0.0f, fade));
        nvgFill(vg);
    }
    nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE);
    for (auto& t : traces_) t->drawPersistent(vg, {0.0f, 0.0f, w, h}, settings_->glow);
    nvgEndFrame(vg);
    nvgluBindFramebuffer(nullptr);
}

void Stage::draw(NVGcontext* vg) {
    // Drawn without the offscreen pass, the stage makes its light's picture here.
    prepareDraw(vg);
    shownRows_ = rows_;
    const Rect r = rect();
    // A layer known to be black covers the well in black: the same picture, without the image.
    const bool layer = slot_->framebuffer != nullptr;
    const bool black = blackWell();
    roundedRectPath(vg, r, kRadius);
    nvgFillColor(vg, black ? nvgRGBf(0.0f, 0.0f, 0.0f) : colour(kWell));
    nvgFill(vg);
    if (layer && !black) {
        roundedRectPath(vg, r, kRadius);
        nvgFillPaint(vg, nvgImagePattern(vg, r.x, r.y, r.width, r.height, 0.0f, slot_->framebuffer->image, 1.0f));
        nvgFill(vg);
    }
    nvgSave(vg);
    nvgIntersectScissor(vg, r.x, r.y, r.width, r.height);
    nvgTranslate(vg, r.x, r.y);
    nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE);
    const Rect inside{0.0f, 0.0f, r.width, r.height};
    for (auto& t : traces_) t->drawBeneathLight(vg, inside);
    showLight(vg, r);
    nvgGlobalCompositeOperation(vg, NVG_SOURCE_OVER);
    for (auto& t : traces_) t->drawOverLight(vg, inside);
    nvgRestore(vg);
}

bool Stage::blackWell() const { return slot_->framebuffer != nullptr && blackLayer_ == slot_->framebuffer; }

StageLight Stage::lightInputs(float zoom) const {
    StageLight in;
    in.size = stageLayerSize(rect(), zoom);
    in.zoom = zoom;
    in.glow = settings_->glow;
    in.trails = settings_->trails;
    // The light in the accent, scaled back from the image's headroom.
    const NVGcolor accent = paletteColour(&Palette::accent);
    in.tint[0] = accent.r * kLightHeadroom;
    in.tint[1] = accent.g * kLightHeadroom;
    in.tint[2] = accent.b * kLightHeadroom;
    in.blackWell = blackWell();
    return in;
}

// The traces' light and darkening, as the bytes of the picture laid over the display: the
// light in the tint, and the shade of each pixel column as black laid over what lies below;
// only the rows laid over. Touches nothing the main thread does while a job is under way.
void Stage::makeLight(const StageLight& in) {
    resetLight(light_, in.size.width, in.size.height, in.zoom);
    const Rect inside{0.0f, 0.0f, rect().width, rect().height};
    for (auto& t : traces_) t->lightLive(light_, inside, in.glow);
    // The trail takes in only light that moves: a settled picture's would never fade.
    if (in.trails > 0.0f) mergeTrail(trail_, light_, live_ ? kTrailStrength : 0.0f);
    const bool shaded = shadeBytes(light_, shadeBytes_);
    rows_ = pictureRows(light_, shaded, in.blackWell);
    if (rows_.first < rows_.end)
        lightPicture(light_, shaded ? &shadeBytes_ : nullptr, in.tint, rows_.first, rows_.end, pictureBytes_);
    madeInputs_ = in;
    lightMade_ = true;
}

// The picture's image, updated once a frame however many regions draw the display: updating
// it twice would wait for the GPU to finish drawing with the first. The light made ahead is
// taken if it was made as this frame would make it (a new zoom or setting makes it anew).
void Stage::prepareDraw(NVGcontext* vg) {
    waitAhead();
    if (imagesCurrent_) return;
    imagesCurrent_ = true;
    const StageLight in = lightInputs(zoom_);
    if (!lightMade_ || !(madeInputs_ == in)) makeLight(in);
    lightMade_ = false;
    // Each image is one of two that take turns, so that updating it never waits for the GPU
    // to finish drawing the last frame with it.
    turn_ ^= 1;
    const int picture = sizedImage(vg, slot_->images[turn_], light_.width, light_.height);
    if (!picture) rows_ = {};
    if (rows_.first >= rows_.end) return;
    // The back end skips to the first row itself: it is handed the whole picture.
    const NVGparams* gl = nvgInternalParams(vg);
    gl->renderUpdateTexture(gl->userPtr, picture, 0, rows_.first, light_.width, rows_.end - rows_.first,
                            pictureBytes_.data());
}

// The light's picture over the display, made for this frame already.
void Stage::showLight(NVGcontext* vg, Rect r) {
    // Edge smoothing would soften the outermost pixels; what is drawn over the light goes
    // without it too.
    nvgShapeAntiAlias(vg, 0);
    const int picture = slot_->images[turn_].handle;
    if (!picture || rows_.first >= rows_.end) return;
    NVGpaint paint = nvgImagePattern(vg, 0.0f, 0.0f, r.width, r.height, 0.0f, picture, 1.0f);
    paint.innerColor = paint.outerColor = nvgRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE_MINUS_SRC_ALPHA);
    // The picture is the display's rectangle, which needs no clip: unclipped it is drawn by
    // the cheaper program. Its other rows would change nothing, and are not drawn.
    nvgSave(vg);
    nvgResetScissor(vg);
    nvgBeginPath(vg);
    const Rect rows = rowsArea(rows_);
    nvgRect(vg, rows.x, rows.y, rows.width, rows.height);
    nvgFillPaint(vg, paint);
    nvgFill(vg);
    nvgRestore(vg);
}

// The rows' edges as the picture's image pattern places them over the display, from its corner.
Rect Stage::rowsArea(PictureRows rows) const {
    const float row = rect().height / static_cast<float>(light_.height);
    return {0.0f, static_cast<float>(rows.first) * row, rect().width, static_cast<float>(rows.end - rows.first) * row};
}

void Stage::noteChangingAreas(std::vector<Rect>& regions) const {
    waitAhead();
    const Rect r = rect();
    if (!blackWell() || (!lightMade_ && !imagesCurrent_) || light_.height <= 0) {
        noteRegion(regions, r);
        return;
    }
    if (const PictureRows changed = unite(shownRows_, rows_); changed.first < changed.end) {
        const Rect rows = rowsArea(changed);
        noteRegion(regions, {r.x + rows.x, r.y + rows.y, rows.width, rows.height});
    }
    for (const auto& t : traces_) {
        const Rect over = t->changingOverLight({0.0f, 0.0f, r.width, r.height});
        if (over.width > 0.0f && over.height > 0.0f)
            noteRegion(regions, {r.x + over.x, r.y + over.y, over.width, over.height});
    }
}

bool Stage::isAnimating() const {
    waitAhead();
    if (settings_->frozen) return false;
    // A trail fades only while data arrives to move it.
    if (hold_ > 0.0 || (moving_ && trailShows(trail_))) return true;
    for (const auto& t : traces_)
        if (t->isLive()) return true;
    return false;
}

} // namespace kit::ui
