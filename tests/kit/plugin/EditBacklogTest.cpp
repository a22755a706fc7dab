// The main thread's backlog of edits: gesture events are all kept in order, values collapse
// to the latest between two gesture events of their parameter.
#include <gtest/gtest.h>

#include <string>

#include "kit/plugin/EditBacklog.h"

namespace {

using kit::EditEvent;
using kit::EditKind;

// Gesture events carry no value of their own; 0.0 just fills the field.
EditEvent begin(std::uint32_t id) { return {EditKind::GestureBegin, id, 0.0}; }
EditEvent end(std::uint32_t id) { return {EditKind::GestureEnd, id, 0.0}; }
EditEvent value(std::uint32_t id, double v) { return {EditKind::Value, id, v}; }

// What the backlog hands on, as "B1 V1=0.5 E1".
std::string drained(kit::EditBacklog& backlog) {
    auto queue = std::make_unique<kit::EditEventQueue>();
    backlog.moveInto(*queue);
    std::string s;
    EditEvent e;
    while (queue->pop(e)) {
        if (!s.empty()) s += ' ';
        const std::string id = std::to_string(e.paramId);
        if (e.kind == EditKind::GestureBegin) s += "B" + id;
        if (e.kind == EditKind::GestureEnd) s += "E" + id;
        // Cut to a whole number, so the cases must use whole values to be told apart.
        if (e.kind == EditKind::Value) s += "V" + id + "=" + std::to_string(static_cast<int>(e.value));
    }
    return s;
}

// A later value overwrites the waiting one in its place instead of going to the end. In the fourth
// case parameter 1 goes from 1 to 2 to 3 ahead of V2=5, and parameter 2's gesture begin does not
// stop it. In the third, parameter 1's own end and begin do, so V1=1 survives.
TEST(EditBacklog, KeepsGesturesAndTheLatestValueBetweenThem) {
    struct Case {
        std::vector<EditEvent> in;
        const char* out;
    } cases[] = {
        {{value(1, 1), value(1, 2), value(1, 3)}, "V1=3"},
        {{begin(1), value(1, 1), value(1, 2), end(1)}, "B1 V1=2 E1"},
        {{value(1, 1), end(1), begin(1), value(1, 2), value(1, 3)}, "V1=1 E1 B1 V1=3"},
        // Another parameter's events do not separate a parameter's values.
        {{value(1, 1), value(2, 5), value(1, 2), begin(2), value(1, 3)}, "V1=3 V2=5 B2"},
        {{begin(1), begin(2), value(1, 1), value(2, 1), value(1, 2), value(2, 2), end(2), end(1)},
         "B1 B2 V1=2 V2=2 E2 E1"},
    };
    for (const auto& c : cases) {
        kit::EditBacklog backlog;
        for (const EditEvent& e : c.in) backlog.add(e);
        EXPECT_EQ(drained(backlog), c.out);
        EXPECT_TRUE(backlog.empty());
    }
}

TEST(EditBacklog, MovesOnlyWhatFitsAndKeepsTheRestInOrder) {
    auto queue = std::make_unique<kit::EditEventQueue>();
    // Leaves room for one event: the begin moves and the call returns true, the end stays, and the
    // next call finds no room and returns false.
    for (std::uint64_t i = 0; i < kit::EditEventQueue::kCapacity - 1; ++i) ASSERT_TRUE(queue->push(value(9, 0)));
    kit::EditBacklog backlog;
    backlog.add(begin(1));
    backlog.add(end(1));
    EXPECT_TRUE(backlog.moveInto(*queue));
    EXPECT_EQ(backlog.size(), 1u);
    EXPECT_FALSE(backlog.moveInto(*queue));
    EditEvent e;
    // Drops the filler values together with the begin that fitted, leaving the end alone in the
    // backlog.
    while (queue->pop(e)) {
    }
    EXPECT_EQ(drained(backlog), "E1");
}

} // namespace
