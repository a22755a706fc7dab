#include "kit/widgets/display/Stage.h"

#include <algorithm>
#include <cmath>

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
    imagesCurrent_ = false;
    if (settings_->frozen) return false;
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
                           static_cast<float>(pixelColumnCount(rect().width)) * zoom_;
    // Trails Off keeps nothing of it, moved or not.
    fadeTrail(trail_, trailKeep(moved, settings_->trails), scrolled);
    live_ = live;
    moving_ = moved > 0.0;
    hold_ = live ? settings_->trails * 8.0 : std::max(0.0, hold_ - dt);
    return true;
}

void Stage::renderOffscreen(NVGcontext* vg, float zoom, double dt) {
    zoom_ = zoom;
    if (!workers_) {
        workers_ = std::make_unique<WorkerPool>(WorkerPool::helpersForThisMachine());
        light_.workers = workers_.get();
        trail_.workers = workers_.get();
    }
    // The traces read before the layer is made, so they stay current even while no
    // framebuffer can be had; frozen, they and the layer hold.
    if (advance(dt)) renderLayer(vg, dt);
}

void Stage::prepareDraw(NVGcontext* vg) {
    if (!imagesCurrent_) prepareLight(vg);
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
    if (!imagesCurrent_) prepareLight(vg);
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

// The traces' light and darkening, made into the picture laid over the display. It is made
// once a frame, however many regions draw the display: updating its image twice would wait
// for the GPU to finish drawing with the first.
void Stage::prepareLight(NVGcontext* vg) {
    imagesCurrent_ = true;
    const LayerSize size = stageLayerSize(rect(), zoom_);
    resetLight(light_, size.width, size.height, zoom_);
    const Rect inside{0.0f, 0.0f, rect().width, rect().height};
    for (auto& t : traces_) t->lightLive(light_, inside, settings_->glow);
    // The trail takes in only light that moves: a settled picture's would never fade.
    if (settings_->trails > 0.0f) mergeTrail(trail_, light_, live_ ? kTrailStrength : 0.0f);
    // Each image is one of two that take turns, so that updating it never waits for the GPU
    // to finish drawing the last frame with it.
    turn_ ^= 1;
    rows_ = {};
    SlotImage& image = slot_->images[turn_];
    const int picture = sizedImage(vg, image, light_.width, light_.height);
    if (!picture) return;
    // The light in the accent, scaled back from the image's headroom, and the shade of each
    // pixel column as black laid over what lies below; only the rows laid over.
    const NVGcolor accent = paletteColour(&Palette::accent);
    const float tint[3] = {accent.r * kLightHeadroom, accent.g * kLightHeadroom, accent.b * kLightHeadroom};
    const bool shaded = shadeBytes(light_, shadeBytes_);
    rows_ = pictureRows(light_, shaded, blackWell());
    if (rows_.first >= rows_.end) return;
    lightPicture(light_, shaded ? &shadeBytes_ : nullptr, tint, rows_.first, rows_.end, pictureBytes_);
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
    // The rows' edges as the image pattern places them.
    const float row = r.height / static_cast<float>(light_.height);
    nvgRect(vg, 0.0f, static_cast<float>(rows_.first) * row, r.width, static_cast<float>(rows_.end - rows_.first) * row);
    nvgFillPaint(vg, paint);
    nvgFill(vg);
    nvgRestore(vg);
}

bool Stage::isAnimating() const {
    if (settings_->frozen) return false;
    // A trail fades only while data arrives to move it.
    if (hold_ > 0.0 || (moving_ && trailShows(trail_))) return true;
    for (const auto& t : traces_)
        if (t->isLive()) return true;
    return false;
}

} // namespace kit::ui
