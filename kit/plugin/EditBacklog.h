#pragma once
#include <deque>

#include "kit/plugin/EditEventQueue.h"

namespace kit {

// Editor edits that found the queue to the host full, kept in order on the main thread until
// the queue has room again. Nothing that means something is lost: every gesture begin and end
// stays, and of the values of one parameter between two of its gesture events only the latest
// is kept (in the place of the first). Main thread only; the audio thread never sees it.
class EditBacklog {
public:
    bool empty() const { return events_.empty(); }
    std::size_t size() const { return events_.size(); }

    void add(const EditEvent& e);
    // Moves events into the queue, oldest first, while it takes them; true if any moved.
    bool moveInto(EditEventQueue& queue);

private:
    std::deque<EditEvent> events_;
};

} // namespace kit
