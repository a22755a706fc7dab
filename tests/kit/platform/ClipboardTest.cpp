// The X11 clipboard read, against a clipboard owner of the test's own.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <atomic>
#include <string>
#include <thread>

#include "kit/platform/Clipboard.h"
#include "tests/host/X11Window.h"

namespace kit::test {
namespace {

// Owns the CLIPBOARD selection on its own connection and answers requests for UTF-8 text.
class ClipboardOwner {
public:
    explicit ClipboardOwner(std::string text) : text_(std::move(text)) {
        display_ = XOpenDisplay(nullptr);
        window_ = XCreateSimpleWindow(display_, DefaultRootWindow(display_), 0, 0, 1, 1, 0, 0, 0);
        clipboard_ = XInternAtom(display_, "CLIPBOARD", False);
        utf8_ = XInternAtom(display_, "UTF8_STRING", False);
        XSetSelectionOwner(display_, clipboard_, window_, CurrentTime);
        XSync(display_, False);
        thread_ = std::thread([this] { serve(); });
    }
    ~ClipboardOwner() {
        stop_ = true;
        thread_.join();
        XDestroyWindow(display_, window_);
        XCloseDisplay(display_);
    }

private:
    void serve() {
        while (!stop_) {
            while (XPending(display_) > 0) {
                XEvent e;
                XNextEvent(display_, &e);
                if (e.type != SelectionRequest) continue;
                const XSelectionRequestEvent& r = e.xselectionrequest;
                XSelectionEvent answer{};
                answer.type = SelectionNotify;
                answer.requestor = r.requestor;
                answer.selection = r.selection;
                answer.target = r.target;
                answer.time = r.time;
                answer.property = None;
                if (r.target == utf8_) {
                    XChangeProperty(display_, r.requestor, r.property, utf8_, 8, PropModeReplace,
                                    reinterpret_cast<const unsigned char*>(text_.data()),
                                    static_cast<int>(text_.size()));
                    answer.property = r.property;
                }
                XSendEvent(display_, r.requestor, False, 0, reinterpret_cast<XEvent*>(&answer));
                XFlush(display_);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::string text_;
    Display* display_ = nullptr;
    Window window_ = 0;
    Atom clipboard_ = 0;
    Atom utf8_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

TEST(Clipboard, ReadsTheOwnersUtf8Text) {
    if (!haveDisplay()) GTEST_SKIP() << "no X server (run under xvfb-run)";
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(display, nullptr);
    const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 10, 10, 0, 0, 0);
    {
        ClipboardOwner owner("12,5 d\xc3\xa9");
        EXPECT_EQ(platform::clipboardText(display, window), "12,5 d\xc3\xa9");
    }
    XSync(display, False);
    XSetSelectionOwner(display, XInternAtom(display, "CLIPBOARD", False), None, CurrentTime);
    EXPECT_EQ(platform::clipboardText(display, window), "");
    EXPECT_EQ(platform::clipboardText(nullptr, window), "");
    XDestroyWindow(display, window);
    XCloseDisplay(display);
}

} // namespace
} // namespace kit::test
