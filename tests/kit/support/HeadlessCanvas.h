#pragma once
// A NanoVG context without OpenGL, for widget tests: the embedded fonts are registered, so
// texts measure as on screen, and every fill and stroke is recorded with its colour and
// bounds instead of being drawn.
#include <algorithm>
#include <cstring>
#include <vector>

#include "kit/ui/Fonts.h"
#include "kit/ui/Geometry.h"
#include "kit/ui/Palette.h"
#include "kit/ui/WidgetRoot.h"
#include "nanovg.h"

namespace kit::test {

class HeadlessCanvas {
public:
    struct Paint {
        bool stroke;
        NVGcolor colour;
        ui::Rect bounds; // logical units
    };

    HeadlessCanvas() {
        NVGparams p{};
        p.userPtr = this;
        p.edgeAntiAlias = 1;
        p.renderCreate = [](void*, void*) { return 1; };
        p.renderCreateTexture = [](void* u, int, int w, int h, int, const unsigned char*) {
            auto* self = static_cast<HeadlessCanvas*>(u);
            self->textureW_ = w;
            self->textureH_ = h;
            return 1;
        };
        p.renderDeleteTexture = [](void*, int) { return 1; };
        p.renderUpdateTexture = [](void*, int, int, int, int, int, const unsigned char*) { return 1; };
        p.renderGetTextureSize = [](void* u, int, int* w, int* h) {
            auto* self = static_cast<HeadlessCanvas*>(u);
            *w = self->textureW_;
            *h = self->textureH_;
            return 1;
        };
        p.renderViewport = [](void*, float, float, float) {};
        p.renderCancel = [](void*) {};
        p.renderFlush = [](void*) {};
        p.renderFill = [](void* u, NVGpaint* paint, NVGcompositeOperationState, NVGscissor*, float, const float* bounds,
                          const NVGpath*, int) {
            static_cast<HeadlessCanvas*>(u)->paints.push_back(
                {false, paint->innerColor, {bounds[0], bounds[1], bounds[2] - bounds[0], bounds[3] - bounds[1]}});
        };
        p.renderStroke = [](void* u, NVGpaint* paint, NVGcompositeOperationState, NVGscissor*, float, float,
                            const NVGpath* paths, int npaths) {
            float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
            for (int i = 0; i < npaths; ++i)
                for (int j = 0; j < paths[i].nstroke; ++j) {
                    x0 = std::min(x0, paths[i].stroke[j].x);
                    y0 = std::min(y0, paths[i].stroke[j].y);
                    x1 = std::max(x1, paths[i].stroke[j].x);
                    y1 = std::max(y1, paths[i].stroke[j].y);
                }
            static_cast<HeadlessCanvas*>(u)->paints.push_back({true, paint->innerColor, {x0, y0, x1 - x0, y1 - y0}});
        };
        p.renderTriangles = [](void*, NVGpaint*, NVGcompositeOperationState, NVGscissor*, const NVGvertex*, int,
                               float) {};
        p.renderDelete = [](void*) {};
        vg_ = nvgCreateInternal(&p, nullptr);
        if (vg_) ui::registerFonts(vg_);
    }
    ~HeadlessCanvas() {
        if (vg_) nvgDeleteInternal(vg_);
    }
    HeadlessCanvas(const HeadlessCanvas&) = delete;
    HeadlessCanvas& operator=(const HeadlessCanvas&) = delete;

    NVGcontext* vg() const { return vg_; }

    // One frame of the root at zoom 1 in the given palette; the paints of earlier frames go.
    void frame(ui::WidgetRoot& root, const ui::Palette* palette = ui::findPalette("lavender")) {
        paints.clear();
        ui::currentPalette = palette;
        nvgBeginFrame(vg_, root.size().x, root.size().y, 1.0f);
        root.draw(vg_, 1.0 / 60.0);
        nvgEndFrame(vg_);
    }

    // The fills or strokes in a colour (0x00RRGGBB, alpha 1), in drawing order.
    std::vector<Paint> matching(std::uint32_t rgb, bool stroke) const {
        std::vector<Paint> out;
        for (const Paint& p : paints)
            if (p.stroke == stroke && sameColour(p.colour, rgb)) out.push_back(p);
        return out;
    }
    // How many of those lie inside r.
    int countIn(ui::Rect r, std::uint32_t rgb, bool stroke) const {
        int n = 0;
        for (const Paint& p : matching(rgb, stroke))
            n += p.bounds.x >= r.x - 0.01f && p.bounds.y >= r.y - 0.01f &&
                 p.bounds.x + p.bounds.width <= r.x + r.width + 0.01f &&
                 p.bounds.y + p.bounds.height <= r.y + r.height + 0.01f;
        return n;
    }

    std::vector<Paint> paints;

private:
    static bool sameColour(NVGcolor c, std::uint32_t rgb) {
        auto near = [](float v, std::uint32_t byte) { return std::abs(v * 255.0f - static_cast<float>(byte)) < 0.5f; };
        return near(c.r, (rgb >> 16) & 0xFF) && near(c.g, (rgb >> 8) & 0xFF) && near(c.b, rgb & 0xFF) && c.a > 0.999f;
    }

    NVGcontext* vg_ = nullptr;
    int textureW_ = 0;
    int textureH_ = 0;
};

} // namespace kit::test
