#include "tests/fuzz/FuzzEvents.h"

#include <algorithm>

namespace kit::fuzz {

FuzzEvents::FuzzEvents() {
    list_.ctx = this;
    list_.size = size;
    list_.get = get;
}

std::uint32_t FuzzEvents::size(const clap_input_events* l) {
    return static_cast<std::uint32_t>(static_cast<const FuzzEvents*>(l->ctx)->events_.size());
}

const clap_event_header* FuzzEvents::get(const clap_input_events* l, std::uint32_t i) {
    const auto& events = static_cast<const FuzzEvents*>(l->ctx)->events_;
    return i < events.size() ? &events[i].header : nullptr;
}

void FuzzEvents::fill(FuzzBytes& bytes, const std::vector<clap_id>& ids, std::uint32_t frames) {
    const std::uint32_t count = bytes.below(33);
    events_.assign(count, Event{});
    for (Event& e : events_) {
        clap_event_header& h = e.header;
        h.space_id = CLAP_CORE_EVENT_SPACE_ID;
        // Mostly inside the block; past its end, or far past, now and then.
        switch (bytes.below(8)) {
        case 0: h.time = frames + bytes.below(4); break;
        case 1: h.time = bytes.u32(); break;
        default: h.time = bytes.below(frames + 1);
        }
        const clap_id id = bytes.id(ids);
        switch (bytes.below(10)) {
        case 0:
        case 1:
        case 2:
            h.type = CLAP_EVENT_PARAM_VALUE;
            h.size = sizeof e.value;
            e.value.param_id = id;
            e.value.value = bytes.number();
            e.value.note_id = -1;
            e.value.port_index = -1;
            e.value.channel = -1;
            e.value.key = -1;
            break;
        case 3:
            h.type = CLAP_EVENT_PARAM_MOD;
            h.size = sizeof e.mod;
            e.mod.param_id = id;
            e.mod.amount = bytes.number();
            break;
        case 4:
            h.type = bytes.flag() ? CLAP_EVENT_PARAM_GESTURE_BEGIN : CLAP_EVENT_PARAM_GESTURE_END;
            h.size = sizeof e.gesture;
            e.gesture.param_id = id;
            break;
        case 5:
            h.type = bytes.flag() ? CLAP_EVENT_NOTE_ON : CLAP_EVENT_NOTE_OFF;
            h.size = sizeof e.note;
            e.note.port_index = static_cast<std::int16_t>(bytes.below(3)) - 1;
            e.note.key = static_cast<std::int16_t>(bytes.below(130)) - 1;
            e.note.channel = static_cast<std::int16_t>(bytes.below(17)) - 1;
            e.note.velocity = bytes.number();
            break;
        case 6:
            h.type = CLAP_EVENT_MIDI;
            h.size = sizeof e.midi;
            e.midi.port_index = static_cast<std::uint16_t>(bytes.below(2));
            for (auto& d : e.midi.data) d = bytes.byte();
            break;
        case 7:
            e.transport = transportFrom(bytes);
            h.type = CLAP_EVENT_TRANSPORT;
            h.size = sizeof e.transport;
            break;
        case 8:
            // A kind the plug-in does not know: another space, or a core type past the known ones.
            h.type = static_cast<std::uint16_t>(bytes.below(40));
            h.size = sizeof e;
            if (bytes.flag()) h.space_id = static_cast<std::uint16_t>(1 + bytes.below(8));
            break;
        default:
            // A value event that says it is shorter than one.
            h.type = CLAP_EVENT_PARAM_VALUE;
            h.size = static_cast<std::uint32_t>(bytes.below(sizeof e.value));
            e.value.param_id = id;
            e.value.value = bytes.number();
        }
    }
    // Hosts sort their events by time; this one mostly does.
    if (bytes.below(4) != 0)
        std::stable_sort(events_.begin(), events_.end(),
                         [](const Event& a, const Event& b) { return a.header.time < b.header.time; });
}

FuzzOutput::FuzzOutput(bool refuses) {
    list_.ctx = nullptr;
    list_.try_push = refuses ? [](const clap_output_events*, const clap_event_header*) { return false; }
                             : [](const clap_output_events*, const clap_event_header* e) { return e != nullptr; };
}

clap_event_transport transportFrom(FuzzBytes& bytes) {
    clap_event_transport t{};
    t.header.size = sizeof t;
    t.header.type = CLAP_EVENT_TRANSPORT;
    t.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    t.flags = bytes.byte();
    t.song_pos_beats = static_cast<clap_beattime>(static_cast<std::uint64_t>(bytes.u32()) << bytes.below(32));
    t.song_pos_seconds = static_cast<clap_sectime>(bytes.u32());
    t.tempo = bytes.number();
    t.tempo_inc = bytes.number();
    t.loop_start_beats = static_cast<clap_beattime>(bytes.u32());
    t.loop_end_beats = static_cast<clap_beattime>(bytes.u32());
    t.bar_start = static_cast<clap_beattime>(static_cast<std::int32_t>(bytes.u32()));
    t.bar_number = static_cast<std::int32_t>(bytes.u32());
    t.tsig_num = static_cast<std::uint16_t>(bytes.below(20));
    t.tsig_denom = static_cast<std::uint16_t>(bytes.below(20));
    return t;
}

} // namespace kit::fuzz
