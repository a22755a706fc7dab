#include "kit/platform/DrawingHeap.h"

#include <cstdlib>

namespace kit::platform {
namespace {

// Past glibc's starting mmap threshold (128 KiB), so it is mapped on its own; freeing it raises
// the threshold to its size and the trim threshold to twice that, as glibc does after any
// large free unless the program set them itself. A whole frame at zoom 2 churns about four
// times what one at zoom 1 does (some 8 MiB); glibc raises the threshold to 32 MiB at most.
constexpr std::size_t kRaisingBlock = 24u << 20;

} // namespace

void prepareDrawingHeap() {
    static bool prepared = false;
    if (prepared) return;
    prepared = true;
    // Through a volatile pointer, so that the pair is not optimised away.
    void* volatile block = std::malloc(kRaisingBlock);
    std::free(block);
}

} // namespace kit::platform
