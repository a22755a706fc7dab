/*
 * Swaps in an Xlib error handler that only counts, and puts the previous one back on destruction.
 * The handler and the count are process-wide, so guards share them and each new guard restarts the
 * count.
 */
#include "kit/platform/WindowErrorGuard.h"

#include <X11/Xlib.h>

namespace kit::platform {
namespace {

// Main thread only, like every window call.
int errorCount = 0;

int recordError(Display*, XErrorEvent*) {
    ++errorCount;
    return 0;
}

using Handler = int (*)(Display*, XErrorEvent*);

} // namespace

WindowErrorGuard::WindowErrorGuard() {
    errorCount = 0;
    previous_ = reinterpret_cast<void*>(XSetErrorHandler(recordError));
}

WindowErrorGuard::~WindowErrorGuard() { XSetErrorHandler(reinterpret_cast<Handler>(previous_)); }

bool WindowErrorGuard::failed() const { return errorCount > 0; }

} // namespace kit::platform
