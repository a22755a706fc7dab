#include "kit/vst3/Transport.h"

#include <cmath>

namespace kit::vst3 {

using Steinberg::Vst::ProcessContext;

namespace {

clap_beattime beats(double b) { return static_cast<clap_beattime>(std::llround(b * CLAP_BEATTIME_FACTOR)); }
clap_sectime seconds(double s) { return static_cast<clap_sectime>(std::llround(s * CLAP_SECTIME_FACTOR)); }

} // namespace

clap_event_transport transportFrom(const ProcessContext& c, double sampleRate) {
    clap_event_transport t{};
    t.header.size = sizeof t;
    t.header.time = 0;
    t.header.space_id = CLAP_CORE_EVENT_SPACE_ID;
    t.header.type = CLAP_EVENT_TRANSPORT;
    if (c.state & ProcessContext::kPlaying) t.flags |= CLAP_TRANSPORT_IS_PLAYING;
    if (c.state & ProcessContext::kRecording) t.flags |= CLAP_TRANSPORT_IS_RECORDING;
    if (c.state & ProcessContext::kTempoValid) {
        t.flags |= CLAP_TRANSPORT_HAS_TEMPO;
        t.tempo = c.tempo;
    }
    if (c.state & ProcessContext::kProjectTimeMusicValid) {
        t.flags |= CLAP_TRANSPORT_HAS_BEATS_TIMELINE;
        t.song_pos_beats = beats(c.projectTimeMusic);
        if (c.state & ProcessContext::kBarPositionValid) t.bar_start = beats(c.barPositionMusic);
    }
    if (sampleRate > 0.0) {
        t.flags |= CLAP_TRANSPORT_HAS_SECONDS_TIMELINE;
        t.song_pos_seconds = seconds(static_cast<double>(c.projectTimeSamples) / sampleRate);
    }
    if ((c.state & ProcessContext::kCycleActive) && (c.state & ProcessContext::kCycleValid)) {
        t.flags |= CLAP_TRANSPORT_IS_LOOP_ACTIVE;
        t.loop_start_beats = beats(c.cycleStartMusic);
        t.loop_end_beats = beats(c.cycleEndMusic);
    }
    if ((c.state & ProcessContext::kTimeSigValid) && c.timeSigNumerator > 0 && c.timeSigDenominator > 0) {
        t.flags |= CLAP_TRANSPORT_HAS_TIME_SIGNATURE;
        t.tsig_num = static_cast<uint16_t>(c.timeSigNumerator);
        t.tsig_denom = static_cast<uint16_t>(c.timeSigDenominator);
    }
    return t;
}

} // namespace kit::vst3
