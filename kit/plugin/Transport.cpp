/*
 * Turns a host transport event into the record kept between events and extrapolates beats from it.
 * readTransport starts from the defaults and overwrites what the flags vouch for; beatAt counts on
 * from that record's eventTime.
 */
#include "kit/plugin/Transport.h"

namespace kit {

Transport readTransport(const clap_event_transport& tr, std::uint32_t eventTime) {
    Transport t;
    t.eventTime = eventTime;
    if ((tr.flags & CLAP_TRANSPORT_HAS_TEMPO) && tr.tempo > 0.0) t.tempo = tr.tempo;
    if (tr.flags & CLAP_TRANSPORT_HAS_BEATS_TIMELINE) {
        // Playing is taken only along with a beats timeline; without one the record stays stopped
        // at beat 0.
        t.playing = (tr.flags & CLAP_TRANSPORT_IS_PLAYING) != 0;
        // Beat times are fixed point with 31 fraction bits.
        t.beat = static_cast<double>(tr.song_pos_beats) * 0x1p-31;
        t.barStart = static_cast<double>(tr.bar_start) * 0x1p-31;
    }
    if ((tr.flags & CLAP_TRANSPORT_HAS_TIME_SIGNATURE) && tr.tsig_denom != 0) {
        t.numerator = tr.tsig_num;
        t.denominator = tr.tsig_denom;
    }
    return t;
}

double beatAt(const Transport& t, std::uint32_t frame, double sampleRate) {
    if (!t.playing) return t.beat;
    // Frames are subtracted as doubles, so a frame before eventTime counts backwards instead of
    // wrapping. At 120 BPM and 48000 Hz, 24000 frames add 24000 * 120 / 2880000 = 1 beat.
    return t.beat + (static_cast<double>(frame) - static_cast<double>(t.eventTime)) * t.tempo / (60.0 * sampleRate);
}

} // namespace kit
