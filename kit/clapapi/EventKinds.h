#pragma once
#include "kit/clapapi/ClapApi.h"

// How the process loop sorts the host's input events.
namespace kit::clap {

// The newest core event type CLAP 1.1 and 1.2 define as note-like (raw MIDI sysex); any core
// type above it is one we do not know.
inline constexpr uint16_t kLastNoteLikeEvent = CLAP_EVENT_MIDI_SYSEX;

inline bool isCoreEvent(const clap_event_header& h) { return h.space_id == CLAP_CORE_EVENT_SPACE_ID; }

// Parameter value, modulation, gesture and transport events cut the block, and so does
// anything we do not know; note-like events (notes, expressions, MIDI) do not.
inline bool splitsBlock(const clap_event_header& h) {
    if (!isCoreEvent(h)) return true;
    return (h.type >= CLAP_EVENT_PARAM_VALUE && h.type <= CLAP_EVENT_TRANSPORT) || h.type > kLastNoteLikeEvent;
}

// The event as T when it is the core event of that type and long enough to hold one.
template <class T>
const T* coreEventAs(const clap_event_header& h, uint16_t type) {
    if (!isCoreEvent(h) || h.type != type || h.size < sizeof(T)) return nullptr;
    return reinterpret_cast<const T*>(&h);
}

} // namespace kit::clap
