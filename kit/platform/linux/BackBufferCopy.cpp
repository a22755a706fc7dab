#include "kit/platform/BackBufferCopy.h"

#include <GL/glx.h>

#include <algorithm>
#include <cstring>

#include "kit/platform/WindowErrorGuard.h"

namespace kit::platform {
namespace {

using CopySubBuffer = void (*)(Display*, GLXDrawable, int, int, int, int);

// Whether the space-separated list names the extension (a whole name, not a prefix).
bool listed(const char* list, const char* name) {
    const std::size_t n = std::strlen(name);
    for (const char* p = list; p && (p = std::strstr(p, name)) != nullptr; p += n) {
        const bool starts = p == list || p[-1] == ' ';
        if (starts && (p[n] == ' ' || p[n] == '\0')) return true;
    }
    return false;
}

} // namespace

BackBufferCopy findBackBufferCopy(void* nativeWorld, std::uintptr_t nativeView) {
    auto* display = static_cast<Display*>(nativeWorld);
    if (!display || !nativeView) return {};
    // Mesa hands out a function for any name: only the server's list says the copy exists.
    if (!listed(glXQueryExtensionsString(display, DefaultScreen(display)), "GLX_MESA_copy_sub_buffer")) return {};
    void* copy =
        reinterpret_cast<void*>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXCopySubBufferMESA")));
    if (!copy) return {};
    return {copy, display, nativeView};
}

bool windowPixels(const BackBufferCopy& copy, int& width, int& height) {
    if (!copy.copy) return false;
    WindowErrorGuard guard;
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (!XGetGeometry(static_cast<Display*>(copy.display), static_cast<Window>(copy.window), &root, &x, &y, &w, &h,
                      &border, &depth) ||
        guard.failed())
        return false;
    width = static_cast<int>(w);
    height = static_cast<int>(h);
    return true;
}

void renewBackBuffer(const BackBufferCopy& copy) {
    if (!copy.copy) return;
    auto* display = static_cast<Display*>(copy.display);
    WindowErrorGuard guard;
    glXSwapBuffers(display, static_cast<GLXDrawable>(copy.window));
    XSync(display, False);
}

bool showBackBuffer(const BackBufferCopy& copy, std::span<const PixelArea> areas, int width, int height) {
    if (!copy.copy) return false;
    auto* display = static_cast<Display*>(copy.display);
    // An area outside the back buffer is an error the default handler would end the host for.
    WindowErrorGuard guard;
    // A frame's areas often lie inside one another (the area the window system was asked to
    // show again holds the regions drawn): each pixel is copied once.
    auto inside = [](const PixelArea& a, const PixelArea& b) {
        return a.x >= b.x && a.y >= b.y && a.x + a.width <= b.x + b.width && a.y + a.height <= b.y + b.height;
    };
    for (std::size_t i = 0; i < areas.size(); ++i) {
        const PixelArea& a = areas[i];
        bool shown = false;
        for (std::size_t j = 0; j < areas.size() && !shown; ++j)
            shown = j != i && inside(a, areas[j]) && (j < i || !inside(areas[j], a));
        if (shown) continue;
        const int x0 = std::max(0, a.x), y0 = std::max(0, a.y);
        const int x1 = std::min(width, a.x + a.width), y1 = std::min(height, a.y + a.height);
        // Rows count from the bottom.
        if (x1 > x0 && y1 > y0)
            reinterpret_cast<CopySubBuffer>(copy.copy)(display, static_cast<GLXDrawable>(copy.window), x0, height - y1,
                                                       x1 - x0, y1 - y0);
    }
    XSync(display, False);
    return !guard.failed();
}

} // namespace kit::platform
