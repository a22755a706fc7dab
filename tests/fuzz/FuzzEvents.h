#pragma once
// The event lists of a fuzzed process or flush call: the input events the bytes choose, in
// order or not, inside the block or past it, of every kind CLAP knows and some it does not;
// an output list that takes every event or refuses every one, as a full host queue does.
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "tests/fuzz/FuzzBytes.h"

namespace kit::fuzz {

class FuzzEvents {
public:
    FuzzEvents();
    // Events for a block of `frames` frames, for the parameters `ids` and others.
    void fill(FuzzBytes& bytes, const std::vector<clap_id>& ids, std::uint32_t frames);
    const clap_input_events* list() const { return &list_; }

private:
    union Event {
        clap_event_header header;
        clap_event_param_value value;
        clap_event_param_mod mod;
        clap_event_param_gesture gesture;
        clap_event_note note;
        clap_event_midi midi;
        clap_event_transport transport;
    };
    static std::uint32_t size(const clap_input_events* l);
    static const clap_event_header* get(const clap_input_events* l, std::uint32_t i);

    std::vector<Event> events_;
    clap_input_events list_{};
};

class FuzzOutput {
public:
    explicit FuzzOutput(bool refuses);
    const clap_output_events* list() const { return &list_; }

private:
    clap_output_events list_{};
};

// A transport record with whatever flags and values the bytes give.
clap_event_transport transportFrom(FuzzBytes& bytes);

} // namespace kit::fuzz
