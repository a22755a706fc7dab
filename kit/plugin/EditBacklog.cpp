#include "kit/plugin/EditBacklog.h"

namespace kit {

void EditBacklog::add(const EditEvent& e) {
    if (e.kind == EditKind::Value) {
        // The newest earlier event of this parameter: a value there is replaced; a gesture
        // event, or none, means this value must follow it.
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if (it->paramId != e.paramId) continue;
            if (it->kind == EditKind::Value) {
                it->value = e.value;
                return;
            }
            break;
        }
    }
    events_.push_back(e);
}

bool EditBacklog::moveInto(EditEventQueue& queue) {
    bool moved = false;
    while (!events_.empty() && queue.push(events_.front())) {
        events_.pop_front();
        moved = true;
    }
    return moved;
}

} // namespace kit
