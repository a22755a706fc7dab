#pragma once
#include "kit/clapapi/ClapApi.h"

namespace kit::clap {

// A core parameter value event for one parameter as a whole: no cookie, and the note id,
// port, channel and key wildcards (-1).
inline clap_event_param_value paramValueEvent(uint32_t time, clap_id id, double value) {
    clap_event_param_value ev{};
    ev.header = {sizeof ev, time, CLAP_CORE_EVENT_SPACE_ID, CLAP_EVENT_PARAM_VALUE, 0};
    ev.param_id = id;
    ev.cookie = nullptr;
    ev.note_id = -1;
    ev.port_index = -1;
    ev.channel = -1;
    ev.key = -1;
    ev.value = value;
    return ev;
}

} // namespace kit::clap
