#include "kit/plugin/NoteQueue.h"

namespace kit {

void clearNotes(NoteQueue& q) {
    q.count = 0;
    q.readPos = 0;
    q.overflow = 0;
}

void insertNote(NoteQueue& q, const NoteEvent& n) {
    if (q.count >= NoteQueue::kCapacity) {
        ++q.overflow;
        return;
    }
    std::uint64_t i = q.count;
    while (i > 0 && q.notes[i - 1].time > n.time) {
        q.notes[i] = q.notes[i - 1];
        --i;
    }
    q.notes[i] = n;
    ++q.count;
}

} // namespace kit
