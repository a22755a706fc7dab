#include "kit/ui/Stage.h"

#include <algorithm>
#include <cmath>

#include "kit/ui/Colours.h"
#include "kit/ui/Draw.h"
#include "kit/ui/WidgetRoot.h"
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

HelpText Stage::help() const { return {"Stage", "Shows what the plugin does to the sound as it happens.", true}; }

bool Stage::advance(double dt) {
    if (settings_->frozen) return false;
    bool live = false;
    for (auto& t : traces_) t->advance(dt);
    for (const auto& t : traces_)
        if ((live = t->isLive())) break;
    hold_ = live ? settings_->trails * 8.0 : std::max(0.0, hold_ - dt);
    return true;
}

void Stage::renderOffscreen(NVGcontext* vg, float zoom, double dt) {
    // The traces read before the layer is made, so they stay current even while no
    // framebuffer can be had.
    if (!advance(dt)) return;
    const LayerSize size = stageLayerSize(rect(), zoom);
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
    nvgBeginFrame(vg, w, h, zoom);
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
    const Rect r = rect();
    roundedRectPath(vg, r, kRadius);
    nvgFillColor(vg, colour(kWell));
    nvgFill(vg);
    if (slot_->framebuffer) {
        roundedRectPath(vg, r, kRadius);
        nvgFillPaint(vg, nvgImagePattern(vg, r.x, r.y, r.width, r.height, 0.0f, slot_->framebuffer->image, 1.0f));
        nvgFill(vg);
    }
    nvgSave(vg);
    nvgScissor(vg, r.x, r.y, r.width, r.height);
    nvgTranslate(vg, r.x, r.y);
    nvgGlobalCompositeBlendFunc(vg, NVG_ONE, NVG_ONE);
    for (auto& t : traces_) t->drawLive(vg, {0.0f, 0.0f, r.width, r.height}, settings_->glow);
    nvgRestore(vg);
}

bool Stage::isAnimating() const {
    if (settings_->frozen) return false;
    if (hold_ > 0.0) return true;
    for (const auto& t : traces_)
        if (t->isLive()) return true;
    return false;
}

} // namespace kit::ui
