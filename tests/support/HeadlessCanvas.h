#pragma once
// A NanoVG context whose back end accepts every call and draws nowhere: widgets can be drawn
// and texts measured with the real fonts, without a window or OpenGL.
#include "kit/ui/Fonts.h"
#include "kit/ui/WidgetRoot.h"
#include "nanovg.h"

namespace kit::test {

class HeadlessCanvas {
public:
    HeadlessCanvas() {
        NVGparams p{};
        p.renderCreate = [](void*, void*) { return 1; };
        p.renderCreateTexture = [](void*, int, int, int, int, const unsigned char*) { return 1; };
        p.renderDeleteTexture = [](void*, int) { return 1; };
        p.renderUpdateTexture = [](void*, int, int, int, int, int, const unsigned char*) { return 1; };
        p.renderGetTextureSize = [](void*, int, int* w, int* h) {
            *w = 512;
            *h = 512;
            return 1;
        };
        p.renderViewport = [](void*, float, float, float) {};
        p.renderCancel = [](void*) {};
        p.renderFlush = [](void*) {};
        p.renderFill = [](void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, float, const float*,
                          const NVGpath*, int) {};
        p.renderStroke = [](void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, float, float, const NVGpath*,
                            int) {};
        p.renderTriangles = [](void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, const NVGvertex*, int,
                               float) {};
        p.edgeAntiAlias = 1;
        vg_ = nvgCreateInternal(&p, nullptr);
        if (vg_) fonts_ = ui::registerFonts(vg_);
    }
    ~HeadlessCanvas() {
        if (vg_) nvgDeleteInternal(vg_);
    }
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    NVGcontext* context() const { return vg_; }
    int fonts() const { return fonts_; }

    // One frame of the root, as the editor window draws it.
    void frame(ui::WidgetRoot& root) {
        nvgBeginFrame(vg_, root.size().x, root.size().y, 1.0f);
        root.draw(vg_, 1.0 / 60.0);
        nvgEndFrame(vg_);
    }

private:
    NVGcontext* vg_ = nullptr;
    int fonts_ = 0;
};

} // namespace kit::test
