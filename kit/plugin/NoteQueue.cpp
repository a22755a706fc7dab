/*
 * Gathers note events from a host's list into a fixed array sorted by time, then hands them out in
 * consecutive slices. The order is clear, collect, then takeUntil with rising ends: collect
 * appends to what is there, and takeUntil rewrites times in place, so a later insert would compare
 * mixed time bases.
 */
#include "kit/plugin/NoteQueue.h"

#include <cmath>

#include "kit/clapapi/EventKinds.h"

namespace kit {
namespace {

// A note-on or note-off of port 0 (or the wildcard port), or nothing.
bool readNote(const clap_event_header& h, NoteEvent& note) {
    const auto* ev = clap::coreEventAs<clap_event_note>(h, CLAP_EVENT_NOTE_ON);
    if (!ev) ev = clap::coreEventAs<clap_event_note>(h, CLAP_EVENT_NOTE_OFF);
    if (!ev || ev->port_index > 0) return false;
    note.on = h.type == CLAP_EVENT_NOTE_ON;
    note.key = ev->key;
    note.channel = ev->channel;
    // NaN fails both comparisons below and would pass through the clamp, so it becomes 0 first.
    const double v = std::isnan(ev->velocity) ? 0.0 : ev->velocity;
    note.velocity = static_cast<float>(v < 0.0 ? 0.0 : (v > 1.0 ? 1.0 : v));
    note.noteId = ev->note_id;
    return true;
}

// A MIDI note-on or note-off of port 0; a note-on with velocity 0 is a note-off.
bool readMidiNote(const clap_event_header& h, NoteEvent& note) {
    const auto* ev = clap::coreEventAs<clap_event_midi>(h, CLAP_EVENT_MIDI);
    if (!ev) return false;
    // The high nibble is the message, the low one the channel: 0x93 gives status 0x90 on channel
    // 3.
    const uint8_t status = ev->data[0] & 0xF0;
    if (ev->port_index != 0 || (status != 0x80 && status != 0x90)) return false;
    note.on = status == 0x90 && (ev->data[2] & 0x7F) > 0;
    note.key = static_cast<int16_t>(ev->data[1] & 0x7F);
    note.channel = static_cast<int16_t>(ev->data[0] & 0x0F);
    note.velocity = static_cast<float>(ev->data[2] & 0x7F) / 127.0f;
    note.noteId = -1;
    return true;
}

} // namespace

void NoteQueue::clear() {
    count_ = 0;
    readPos_ = 0;
    overflow_ = 0;
}

void NoteQueue::insert(const NoteEvent& n) {
    if (count_ >= kCapacity) {
        ++overflow_;
        return;
    }
    // Shifts later notes up from the end. The strict comparison keeps arrival order at equal
    // times: inserting 5 into 0, 5, 9 moves only the 9.
    std::uint64_t i = count_;
    while (i > 0 && notes_[i - 1].time > n.time) {
        notes_[i] = notes_[i - 1];
        --i;
    }
    notes_[i] = n;
    ++count_;
}

void NoteQueue::collect(const clap_input_events* in, std::uint32_t frames) {
    const uint32_t n = (in && in->size && in->get) ? in->size(in) : 0;
    for (uint32_t i = 0; i < n; ++i) {
        const clap_event_header* h = in->get(in, i);
        if (!h) continue;
        NoteEvent note;
        if (!readNote(*h, note) && !readMidiNote(*h, note)) continue;
        // With 64 frames, time 70 becomes 63.
        note.time = frames == 0 ? 0 : (h->time < frames ? h->time : frames - 1);
        insert(note);
    }
}

// Stops at the first note at or after end, which relies on the sorting. For start 64 and end 128,
// a note at 100 becomes 36. The span views the queue's own array, so clearing and refilling
// overwrites it.
std::span<NoteEvent> NoteQueue::takeUntil(std::uint32_t start, std::uint32_t end) {
    const std::uint64_t first = readPos_;
    while (readPos_ < count_ && notes_[readPos_].time < end) {
        NoteEvent& note = notes_[readPos_];
        note.time = note.time < start ? 0 : note.time - start;
        ++readPos_;
    }
    return {notes_.data() + first, static_cast<std::size_t>(readPos_ - first)};
}

} // namespace kit
