#include "tests/host/X11Window.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <cstring>

namespace kit::test {

bool haveDisplay() {
    // An X server resets when its last client leaves, and refuses connections meanwhile;
    // this connection stays open for the whole test process so that never happens.
    static Display* const keeper = [] {
        const char* name = std::getenv("DISPLAY");
        return (name && *name) ? XOpenDisplay(nullptr) : nullptr;
    }();
    return keeper != nullptr;
}

void pinGraphicsDrivers() {
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void*) {
            const char* name = info->dlpi_name;
            if (!name || !*name) return 0;
            for (const char* part : {"/dri/", "libGLX_mesa", "libgallium", "libLLVM", "libglapi"})
                if (std::strstr(name, part)) dlopen(name, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
            return 0;
        },
        nullptr);
}

X11Window::X11Window(unsigned width, unsigned height) {
    Display* d = XOpenDisplay(nullptr);
    if (!d) return;
    display_ = d;
    const int screen = DefaultScreen(d);
    window_ = XCreateSimpleWindow(d, RootWindow(d, screen), 0, 0, width, height, 0, BlackPixel(d, screen),
                                  BlackPixel(d, screen));
    XSelectInput(d, window_, StructureNotifyMask | ExposureMask);
    XMapWindow(d, window_);
    XSync(d, False);
    clap_.api = CLAP_WINDOW_API_X11;
    clap_.x11 = window_;
}

X11Window::~X11Window() {
    auto* d = static_cast<Display*>(display_);
    if (!d) return;
    if (window_) XDestroyWindow(d, window_);
    XCloseDisplay(d);
}

void X11Window::pump() {
    auto* d = static_cast<Display*>(display_);
    if (!d) return;
    XSync(d, False);
    while (XPending(d) > 0) {
        XEvent e;
        XNextEvent(d, &e);
    }
}

std::vector<unsigned long> X11Window::children() const {
    std::vector<unsigned long> out;
    auto* d = static_cast<Display*>(display_);
    if (!d) return out;
    Window root = 0;
    Window parent = 0;
    Window* kids = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, window_, &root, &parent, &kids, &n)) {
        for (unsigned i = 0; i < n; ++i) out.push_back(kids[i]);
        if (kids) XFree(kids);
    }
    return out;
}

void X11Window::sendButton(unsigned long child, bool press, unsigned button, int x, int y, unsigned state) {
    auto* d = static_cast<Display*>(display_);
    if (!d) return;
    XEvent e{};
    e.xbutton.type = press ? ButtonPress : ButtonRelease;
    e.xbutton.display = d;
    e.xbutton.window = child;
    e.xbutton.root = DefaultRootWindow(d);
    e.xbutton.x = x;
    e.xbutton.y = y;
    e.xbutton.state = state;
    e.xbutton.button = button;
    e.xbutton.same_screen = True;
    XSendEvent(d, child, False, press ? ButtonPressMask : ButtonReleaseMask, &e);
    XFlush(d);
}

void X11Window::sendMotion(unsigned long child, int x, int y, unsigned state) {
    auto* d = static_cast<Display*>(display_);
    if (!d) return;
    XEvent e{};
    e.xmotion.type = MotionNotify;
    e.xmotion.display = d;
    e.xmotion.window = child;
    e.xmotion.root = DefaultRootWindow(d);
    e.xmotion.x = x;
    e.xmotion.y = y;
    e.xmotion.state = state;
    e.xmotion.same_screen = True;
    XSendEvent(d, child, False, PointerMotionMask, &e);
    XFlush(d);
}

unsigned long X11Window::focusWindow() const {
    auto* d = static_cast<Display*>(display_);
    if (!d) return 0;
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(d, &focus, &revert);
    return focus;
}

bool X11Window::childSize(unsigned long child, unsigned& width, unsigned& height) const {
    auto* d = static_cast<Display*>(display_);
    if (!d) return false;
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, child, &a)) return false;
    width = static_cast<unsigned>(a.width);
    height = static_cast<unsigned>(a.height);
    return true;
}

bool X11Window::childPixels(unsigned long child, int& width, int& height, std::vector<unsigned char>& rgba) const {
    auto* d = static_cast<Display*>(display_);
    if (!d) return false;
    XSync(d, False);
    XWindowAttributes a;
    if (!XGetWindowAttributes(d, child, &a)) return false;
    XImage* image = XGetImage(d, child, 0, 0, static_cast<unsigned>(a.width), static_cast<unsigned>(a.height),
                              AllPlanes, ZPixmap);
    if (!image) return false;
    width = a.width;
    height = a.height;
    rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // The channel a mask holds, as 0 to 255 (masks of eight bits on the servers we test under).
    auto channel = [](unsigned long pixel, unsigned long mask) {
        int shift = 0;
        while (mask && !(mask & 1ul)) {
            mask >>= 1;
            ++shift;
        }
        return static_cast<unsigned char>((pixel >> shift) & mask);
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const unsigned long pixel = XGetPixel(image, x, y);
            unsigned char* p = rgba.data() + (static_cast<std::size_t>(y) * width + x) * 4;
            p[0] = channel(pixel, image->red_mask);
            p[1] = channel(pixel, image->green_mask);
            p[2] = channel(pixel, image->blue_mask);
            p[3] = 255;
        }
    XDestroyImage(image);
    return true;
}

X11Window::SizeHints X11Window::sizeHints(unsigned long window) const {
    SizeHints result;
    auto* d = static_cast<Display*>(display_);
    if (!d) return result;
    XSync(d, False);
    XSizeHints hints{};
    long supplied = 0;
    if (!XGetWMNormalHints(d, window, &hints, &supplied)) return result;
    result.present = true;
    if (hints.flags & PMinSize) {
        result.minWidth = hints.min_width;
        result.minHeight = hints.min_height;
    }
    if (hints.flags & PMaxSize) {
        result.maxWidth = hints.max_width;
        result.maxHeight = hints.max_height;
    }
    return result;
}

} // namespace kit::test
