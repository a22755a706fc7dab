#pragma once
#include <cstdint>

#include "kit/clapapi/ClapApi.h"

namespace kit {

// The host's transport as the process loop keeps it between transport events.
struct Transport {
    bool playing = false;
    double tempo = 120.0;
    double beat = 0.0;
    double barStart = 0.0;
    std::uint32_t numerator = 4;
    std::uint32_t denominator = 4;
    std::uint32_t eventTime = 0; // the frame the record was given at
};

// A transport record as of eventTime: everything the record does not carry (or carries as
// nonsense: a tempo of 0, a denominator of 0) goes back to 120 BPM, stopped, at 0, in 4/4.
Transport readTransport(const clap_event_transport& record, std::uint32_t eventTime);

// The beat position at frame f, counted on from the transport's event time while playing.
double beatAt(const Transport& t, std::uint32_t frame, double sampleRate);

} // namespace kit
