#pragma once
// A NanoVG context that draws nowhere, for drawing code under test without a window or
// OpenGL: text is measured with the editor's own fonts, and every fill, stroke and run of
// text is recorded with its colour and bounds (logical units).
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "kit/ui/Fonts.h"
#include "kit/ui/Geometry.h"
#include "kit/brand/Palette.h"
#include "kit/ui/WidgetRoot.h"
#include "nanovg.h"
#include "tests/kit/support/TestBrand.h"

namespace kit::test {

class HeadlessCanvas {
public:
    enum class Kind { Fill, Stroke, Text };
    struct Mark {
        Kind kind;
        NVGcolor colour;
        ui::Rect bounds;
    };

    explicit HeadlessCanvas(bool antiAlias = true) {
        NVGparams p{};
        p.userPtr = this;
        p.edgeAntiAlias = antiAlias ? 1 : 0;
        p.renderCreate = [](void*, void*) { return 1; };
        p.renderCreateTexture = [](void* u, int, int w, int h, int, const unsigned char*) {
            auto* self = static_cast<HeadlessCanvas*>(u);
            self->textures_.push_back({w, h});
            return static_cast<int>(self->textures_.size());
        };
        p.renderDeleteTexture = [](void*, int) { return 1; };
        p.renderUpdateTexture = [](void*, int, int, int, int, int, const unsigned char*) { return 1; };
        p.renderGetTextureSize = [](void* u, int image, int* w, int* h) {
            auto* self = static_cast<HeadlessCanvas*>(u);
            if (image < 1 || image > static_cast<int>(self->textures_.size())) return 0;
            *w = self->textures_[image - 1].w;
            *h = self->textures_[image - 1].h;
            return 1;
        };
        p.renderViewport = [](void*, float, float, float) {};
        p.renderCancel = [](void*) {};
        p.renderFlush = [](void*) {};
        p.renderFill = [](void* u, NVGpaint* paint, NVGcompositeOperationState, NVGscissor*, float, const float* b,
                          const NVGpath*, int) {
            static_cast<HeadlessCanvas*>(u)->marks.push_back(
                {Kind::Fill, paint->innerColor, {b[0], b[1], b[2] - b[0], b[3] - b[1]}});
        };
        p.renderStroke = [](void* u, NVGpaint* paint, NVGcompositeOperationState, NVGscissor*, float, float,
                            const NVGpath* paths, int n) {
            Box box;
            for (int i = 0; i < n; ++i)
                for (int v = 0; v < paths[i].nstroke; ++v) box.add(paths[i].stroke[v].x, paths[i].stroke[v].y);
            static_cast<HeadlessCanvas*>(u)->marks.push_back({Kind::Stroke, paint->innerColor, box.rect()});
        };
        p.renderTriangles = [](void* u, NVGpaint* paint, NVGcompositeOperationState, NVGscissor*,
                               const NVGvertex* verts, int n, float) {
            Box box;
            for (int v = 0; v < n; ++v) box.add(verts[v].x, verts[v].y);
            static_cast<HeadlessCanvas*>(u)->marks.push_back({Kind::Text, paint->innerColor, box.rect()});
        };
        p.renderDelete = [](void*) {};
        vg_ = nvgCreateInternal(&p, nullptr);
        if (vg_) fonts_ = ui::registerFonts(vg_);
    }
    ~HeadlessCanvas() {
        if (vg_) nvgDeleteInternal(vg_);
    }
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    NVGcontext* vg() const { return vg_; }
    // What registering the fonts answered.
    int fonts() const { return fonts_; }

    // One frame of the root at zoom 1 in the given palette, as the editor window draws it.
    void frame(ui::WidgetRoot& root, const ui::Palette* palette = &kLavender) {
        ui::currentPalette = palette;
        frame(root.size(), [&](NVGcontext* vg) { root.draw(vg, 1.0 / 60.0); });
    }
    // One frame of the given logical size at zoom 1; the marks are those of this frame.
    void frame(ui::Point size, const std::function<void(NVGcontext*)>& draw) {
        marks.clear();
        nvgBeginFrame(vg_, size.x, size.y, 1.0f);
        draw(vg_);
        nvgEndFrame(vg_);
    }

    // The fills or strokes in a colour (0x00RRGGBB, alpha 1), in drawing order.
    std::vector<Mark> matching(std::uint32_t rgb, bool stroke) const {
        std::vector<Mark> out;
        for (const Mark& m : marks)
            if (m.kind == (stroke ? Kind::Stroke : Kind::Fill) && sameColour(m.colour, rgb)) out.push_back(m);
        return out;
    }
    // How many of those lie inside r.
    int countIn(ui::Rect r, std::uint32_t rgb, bool stroke) const {
        int n = 0;
        for (const Mark& m : matching(rgb, stroke))
            n += m.bounds.x >= r.x - 0.01f && m.bounds.y >= r.y - 0.01f &&
                 m.bounds.x + m.bounds.width <= r.x + r.width + 0.01f &&
                 m.bounds.y + m.bounds.height <= r.y + r.height + 0.01f;
        return n;
    }

    std::vector<Mark> marks;

private:
    static bool sameColour(NVGcolor c, std::uint32_t rgb) {
        auto near = [](float v, std::uint32_t byte) { return std::abs(v * 255.0f - static_cast<float>(byte)) < 0.5f; };
        return near(c.r, (rgb >> 16) & 0xFF) && near(c.g, (rgb >> 8) & 0xFF) && near(c.b, rgb & 0xFF) && c.a > 0.999f;
    }
    struct Box {
        float x0 = FLT_MAX, y0 = FLT_MAX, x1 = -FLT_MAX, y1 = -FLT_MAX;
        void add(float x, float y) {
            x0 = std::min(x0, x);
            y0 = std::min(y0, y);
            x1 = std::max(x1, x);
            y1 = std::max(y1, y);
        }
        ui::Rect rect() const { return x0 > x1 ? ui::Rect{} : ui::Rect{x0, y0, x1 - x0, y1 - y0}; }
    };
    struct Size {
        int w, h;
    };
    std::vector<Size> textures_;
    NVGcontext* vg_ = nullptr;
    int fonts_ = 0;
};

} // namespace kit::test
