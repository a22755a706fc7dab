#include "kit/platform/DrawingHeap.h"

namespace kit::platform {

// The Windows heap keeps freed blocks in its own lists: nothing to prepare.
void prepareDrawingHeap() {}

} // namespace kit::platform
