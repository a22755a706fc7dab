#include "kit/vst3/ParamChangeEvents.h"

#include <algorithm>
#include <cmath>

namespace kit::vst3 {

using namespace Steinberg;

ParamChangeEvents::ParamChangeEvents() {
    list_.ctx = this;
    list_.size = sizeOf;
    list_.get = getAt;
}

void ParamChangeEvents::reserve(std::size_t events, std::size_t queues) {
    events_.assign(events, clap_event_param_value{});
    cursors_.assign(queues, Cursor{});
    count_ = 0;
}

uint32_t ParamChangeEvents::sizeOf(const clap_input_events* l) {
    return static_cast<uint32_t>(static_cast<const ParamChangeEvents*>(l->ctx)->count_);
}

const clap_event_header* ParamChangeEvents::getAt(const clap_input_events* l, uint32_t index) {
    auto* self = static_cast<const ParamChangeEvents*>(l->ctx);
    return index < self->count_ ? &self->events_[index].header : nullptr;
}

// Moves the cursor to its next usable point, its time limited to 0..last; false when the
// queue has none left.
bool ParamChangeEvents::peek(Cursor& c, int32 last) const {
    while (c.next < c.points) {
        int32 offset = 0;
        Vst::ParamValue value = 0.0;
        if (c.queue->getPoint(c.next, offset, value) == kResultOk && !std::isnan(value)) {
            c.offset = std::clamp(offset, 0, last);
            c.value = value;
            return true;
        }
        ++c.next;
    }
    return false;
}

void ParamChangeEvents::build(Vst::IParameterChanges* changes, const ParamTable& table, int32 frames,
                              const std::uint8_t* skip) {
    count_ = 0;
    if (!changes) return;
    std::size_t active = 0;
    const int32 last = std::max<int32>(frames - 1, 0);
    const int32 queues = changes->getParameterCount();
    for (int32 q = 0; q < queues && active < cursors_.size(); ++q) {
        Vst::IParamValueQueue* queue = changes->getParameterData(q);
        if (!queue) continue;
        const std::int32_t index = table.find(queue->getParameterId());
        if (index < 0 || (skip && skip[index])) continue;
        Cursor c{queue, &table.at(static_cast<std::size_t>(index)), 0, queue->getPointCount(), 0, 0.0};
        if (peek(c, last)) cursors_[active++] = c;
    }
    while (active > 0 && count_ < events_.size()) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < active; ++i)
            if (cursors_[i].offset < cursors_[best].offset) best = i;
        Cursor& c = cursors_[best];
        clap_event_param_value& e = events_[count_++];
        e.header.size = sizeof(clap_event_param_value);
        // A queue whose points go back in time is taken as it comes, never out of order.
        const uint32_t earliest = count_ > 1 ? events_[count_ - 2].header.time : 0;
        e.header.time = std::max(static_cast<uint32_t>(c.offset), earliest);
        e.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
        e.header.type = CLAP_EVENT_PARAM_VALUE;
        e.header.flags = 0;
        e.param_id = c.param->info.id;
        e.cookie = c.param->info.cookie;
        e.note_id = -1;
        e.port_index = -1;
        e.channel = -1;
        e.key = -1;
        e.value = toPlain(*c.param, c.value);
        ++c.next;
        if (!peek(c, last)) {
            // Keep the remaining cursors in their queue order, so ties stay in that order.
            for (std::size_t i = best + 1; i < active; ++i) cursors_[i - 1] = cursors_[i];
            --active;
        }
    }
}

} // namespace kit::vst3
