/*
 * Checks that the edit queue refuses events once it is full and hands out the accepted ones in the
 * order they went in, within one thread and between two.
 */
#include <gtest/gtest.h>

#include <thread>

#include "kit/plugin/EditEventQueue.h"

namespace {

TEST(EditEventQueue, HoldsAtMost511Events) {
    auto q = std::make_unique<kit::EditEventQueue>();
    int accepted = 0;
    // A refused push adds 0. The 89 refused events leave no trace, so the pops below give 0 to
    // 510.
    for (int i = 0; i < 600; ++i) accepted += q->push({kit::EditKind::Value, 1, double(i)});
    EXPECT_EQ(accepted, 511);
    kit::EditEvent e;
    for (int i = 0; i < 511; ++i) {
        ASSERT_TRUE(q->pop(e));
        EXPECT_EQ(e.value, double(i));
    }
    EXPECT_FALSE(q->pop(e));
    // Space is free again after draining, across the wrap of the indices.
    for (int i = 0; i < 300; ++i) EXPECT_TRUE(q->push({kit::EditKind::GestureBegin, 2, 0}));
}

TEST(EditEventQueue, OneProducerOneConsumerDeliverEverythingInOrder) {
    auto q = std::make_unique<kit::EditEventQueue>();
    constexpr int kEvents = 200000;
    std::thread producer([&] {
        // The index advances on an accepted push alone, so an event that finds the queue full is
        // tried again.
        for (int i = 0; i < kEvents;) {
            if (q->push({kit::EditKind::Value, static_cast<uint32_t>(i % 7), double(i)}))
                ++i;
            else
                std::this_thread::yield();
        }
    });
    int expected = 0;
    bool inOrder = true;
    kit::EditEvent e;
    while (expected < kEvents) {
        if (!q->pop(e)) {
            std::this_thread::yield();
            continue;
        }
        // Id and value come from the same index, so a mix of two events would show.
        inOrder = inOrder && e.value == double(expected) && e.paramId == static_cast<uint32_t>(expected % 7);
        ++expected;
    }
    producer.join();
    EXPECT_TRUE(inOrder);
    EXPECT_FALSE(q->pop(e));
}

} // namespace
