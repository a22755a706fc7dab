/*
 * Checks that the note queue sorts by time and counts the notes it has no room for.
 */
#include <gtest/gtest.h>

#include "kit/plugin/NoteQueue.h"

namespace {

TEST(NoteQueue, KeepsTimeOrderAndArrivalOrderWithinATime) {
    auto q = std::make_unique<kit::NoteQueue>();
    const uint32_t times[] = {50, 10, 50, 0, 10};
    for (int i = 0; i < 5; ++i) {
        kit::NoteEvent n;
        n.time = times[i];
        n.key = static_cast<int16_t>(i);
        q->insert(n);
    }
    ASSERT_EQ(q->count(), 5u);
    // The key is the arrival number: 1 and 4 share time 10, 0 and 2 share time 50, and both pairs
    // keep their arrival order.
    const int16_t keys[] = {3, 1, 4, 0, 2};
    for (int i = 0; i < 5; ++i) EXPECT_EQ((*q)[i].key, keys[i]) << i;
}

TEST(NoteQueue, CountsNotesBeyondCapacity) {
    auto q = std::make_unique<kit::NoteQueue>();
    // The 6 notes beyond 1024 are not stored but counted, until clear resets both counts.
    for (int i = 0; i < 1030; ++i) q->insert(kit::NoteEvent{});
    EXPECT_EQ(q->count(), 1024u);
    EXPECT_EQ(q->overflow(), 6u);
    q->clear();
    EXPECT_EQ(q->count(), 0u);
    EXPECT_EQ(q->overflow(), 0u);
}

} // namespace
