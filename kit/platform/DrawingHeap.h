#pragma once

namespace kit::platform {

// Readies the C library's heap for a software OpenGL driver (such as Mesa's llvmpipe), which
// takes several megabytes from the heap for a whole frame and gives them back at its end.
// Under glibc's starting thresholds the heap's top goes back to the system at every frame's
// end and is taken again, page by page, in the next (about forty calls a frame, and the fresh
// pages cleared each time); a host that has ever freed a large block has long since raised
// them. Main thread; once per process is enough, later calls do nothing. A host's own
// explicit heap settings are left as they are.
void prepareDrawingHeap();

} // namespace kit::platform
