/*
 * Reads OpenGL pixels back into memory, writes them as PNG files, and decides on which calls a
 * picture is due. writeFrame copies the framebuffer bound at that moment, while writeLogo draws
 * the mark into an offscreen one, first transparent and then on a dark ground. The shot functions
 * keep no state: the caller owns each counter, and every call may advance it.
 */
#include "kit/editor/Snapshot.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "kit/glyph/Mark.h"
#include "kit/ui/Colours.h"
#include "kit/ui/FixedNumber.h"
#include "kit_nanovg_gl.h"

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace kit::snapshot {
namespace {

constexpr int kMarkSize = 256;

// Rows must be packed without gaps, since the stride passed on is width * 4.
void writePng(const std::string& path, int width, int height, const std::uint8_t* rgba) {
    // OpenGL rows run bottom-up.
    stbi_flip_vertically_on_write(1);
    stbi_write_png(path.c_str(), width, height, 4, rgba, width * 4);
}

void renderMark(NVGcontext* vg, NVGLUframebuffer* fb, const glyph::MarkPath& mark, std::uint32_t accent, bool dark,
                std::vector<std::uint8_t>& pixels) {
    nvgluBindFramebuffer(fb);
    glViewport(0, 0, kMarkSize, kMarkSize);
    glClearColor(0.0f, 0.0f, 0.0f, 0.0f);
    // NanoVG uses the stencil buffer for fills, so it is cleared together with the colour.
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    nvgBeginFrame(vg, kMarkSize, kMarkSize, 1.0f);
    if (dark) {
        nvgBeginPath(vg);
        nvgRect(vg, 0.0f, 0.0f, kMarkSize, kMarkSize);
        nvgFillColor(vg, ui::colour(ui::kWell));
        nvgFill(vg);
    }
    glyph::drawMarkImage(vg, mark, ui::colour(accent));
    // NanoVG queues its drawing until the frame ends; reading the pixels before this call would
    // miss the mark.
    nvgEndFrame(vg);
    pixels.assign(static_cast<std::size_t>(kMarkSize) * kMarkSize * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kMarkSize, kMarkSize, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    nvgluBindFramebuffer(nullptr);
    // NanoVG blends in premultiplied colour, while PNG stores straight alpha.
    unpremultiply(pixels.data(), pixels.size() / 4);
}

} // namespace

const char* variable(const char* name) { return std::getenv(name); }

void writeFrame(const std::string& path, int width, int height) {
    // A negative size would turn into a huge one in the casts below.
    if (width <= 0 || height <= 0) return;
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    writePng(path, width, height, pixels.data());
}

void unpremultiply(std::uint8_t* rgba, std::size_t pixels) {
    for (std::size_t i = 0; i < pixels; ++i) {
        std::uint8_t* p = rgba + i * 4;
        const unsigned a = p[3];
        // Alpha 0 would divide by zero, and at 255 the colour is already straight.
        if (a == 0 || a == 255) continue;
        // A value of 64 at alpha 128 becomes 64 * 255 / 128 = 127. The minimum catches a colour
        // above its alpha: 130 at 128 gives 258, stored as 255.
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(std::min(255u, p[c] * 255u / a));
    }
}

void writeLogo(NVGcontext* vg, const glyph::MarkPath& mark, std::uint32_t accent, const std::string& base) {
    if (!vg || mark.count == 0) return;
    {
        // The SVG needs no framebuffer, so it is written before the step that can fail.
        std::ofstream svg(base + ".svg");
        if (svg) svg << glyph::markSvg(mark, accent);
    }
    NVGLUframebuffer* fb = nvgluCreateFramebuffer(vg, kMarkSize, kMarkSize, 0);
    if (!fb) return;
    std::vector<std::uint8_t> pixels;
    renderMark(vg, fb, mark, accent, false, pixels);
    writePng(base + ".png", kMarkSize, kMarkSize, pixels.data());
    renderMark(vg, fb, mark, accent, true, pixels);
    writePng(base + "-dark.png", kMarkSize, kMarkSize, pixels.data());
    nvgluDeleteFramebuffer(fb);
}

bool stateShot(int& counter, bool holds) {
    // Calls with false, true, true, true leave 0, 1, 2, 3, so only the third returns true; one
    // false starts the count again.
    counter = holds ? counter + 1 : 0;
    return counter == 2;
}

bool resizedShot(int& counter) {
    if (counter < 0) return false;
    return counter++ == 0;
}

bool layoutShot(int& counter) {
    if (counter < 0) return false;
    const int was = counter++;
    // True on the first and the fortieth call after the counter was set to 0.
    return was == 0 || was == 39;
}

std::string frameFileName(const std::string& directory, int frame) {
    char name[32];
    // Frame 7 gives "/frame-00007.png". Five digits is a minimum width, and the longest int still
    // fits in the 32 bytes.
    std::snprintf(name, sizeof name, "/frame-%05d.png", frame);
    return directory + name;
}

std::string statisticsLine(int busiestSecond, int tickDivider, double drawTimeAverage) {
    return "   frames: " + std::to_string(busiestSecond) + " in the busiest second, a frame every " +
           std::to_string(tickDivider) + " tick(s), " + ui::fixedNumber(drawTimeAverage * 1000.0, 2) + " ms each\n";
}

} // namespace kit::snapshot
