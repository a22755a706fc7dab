/*
 * Fetches the clipboard through the X11 selection protocol: it asks the owner to convert the text
 * to UTF-8, polls for the answer and reads it from a property. The calling thread is held
 * meanwhile, for about the wait limit at worst.
 */
#include "kit/platform/Clipboard.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <thread>

namespace kit::platform {
namespace {

// The owner answers a selection request asynchronously; a paste waits this long at most.
constexpr auto kAnswerWait = std::chrono::milliseconds(100);

} // namespace

std::string clipboardText(void* world, std::uintptr_t window) {
    auto* display = static_cast<Display*>(world);
    if (!display || !window) return {};
    const Atom clipboard = XInternAtom(display, "CLIPBOARD", False);
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom property = XInternAtom(display, "KIT_PASTE", False);
    // With no owner there is no text to fetch, so the wait is skipped.
    if (XGetSelectionOwner(display, clipboard) == None) return {};

    // A window of our own receives the answer, so no event of the editor's view is taken.
    const Window receiver = XCreateSimpleWindow(display, static_cast<Window>(window), 0, 0, 1, 1, 0, 0, 0);
    XConvertSelection(display, clipboard, utf8, property, receiver, CurrentTime);
    XFlush(display);

    std::string text;
    XEvent event;
    bool answered = false;
    const auto deadline = std::chrono::steady_clock::now() + kAnswerWait;
    while (!answered && std::chrono::steady_clock::now() < deadline) {
        // This check does not block and leaves events of other windows or types in the queue.
        if (XCheckTypedWindowEvent(display, receiver, SelectionNotify, &event))
            answered = true;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    // The owner reports a refused conversion with the property None.
    if (answered && event.xselection.property != None) {
        Atom type = 0;
        int format = 0;
        unsigned long items = 0;
        unsigned long remaining = 0;
        unsigned char* data = nullptr;
        // The length is in units of 32 bits, so up to 4 MiB is read. True deletes the property
        // once it has been read to its end.
        if (XGetWindowProperty(display, receiver, property, 0, 1 << 20, True, AnyPropertyType, &type, &format, &items,
                               &remaining, &data) == Success &&
            data) {
            // UTF-8 comes as 8-bit items, so the item count is the byte count.
            if (format == 8) text.assign(reinterpret_cast<const char*>(data), items);
            XFree(data);
        }
    }
    XDestroyWindow(display, receiver);
    XFlush(display);
    return text;
}

} // namespace kit::platform
