// The editor's parameter edits alone: a fake owner and history around them, our test host
// as the host, and the queued edits drained into an output list as process would.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "kit/plugin/ParameterEdits.h"
#include "tests/host/TestHost.h"

namespace {

using kit::EditEventQueue;
using kit::ParamKind;
using kit::ParamSpec;
using kit::test::OutputEvents;
using kit::test::TestHost;

enum : std::uint32_t { kGain = 0, kToggle = 1 };

const ParamSpec kParams[] = {
    {.id = kGain, .key = "gain", .name = "Gain", .kind = ParamKind::Plain, .min = 0, .max = 2, .defaultValue = 1},
    {.id = kToggle, .key = "toggle", .name = "Toggle", .kind = ParamKind::Switch, .min = 0, .max = 1, .defaultValue = 0},
};

// Shows the gain as 0..100 %, as a product with its own display does.
class FakeOwner final : public kit::ParameterEdits::Owner {
public:
    ParamSpec displaySpec(const ParamSpec& spec) const override {
        if (spec.id != kGain) return spec;
        ParamSpec d = spec;
        d.kind = ParamKind::Percent;
        d.max = 100;
        return d;
    }
    const kit::ParameterActivity* parameterActivity() const override { return nullptr; }
    void noteLatencyChange() override { ++latencyNotes; }
    void askForMainThread() override { ++mainThreadAsks; }

    int latencyNotes = 0;
    int mainThreadAsks = 0;
};

// Records how many edits the host had heard on the main thread when a bracket opened or closed.
class FakeHistory final : public kit::HistoryPort {
public:
    explicit FakeHistory(const TestHost& host) : host_(host) {}
    void beginChange() override { brackets += "(" + std::to_string(host_.mainThreadEdits.size()); }
    void endChange() override { brackets += ")" + std::to_string(host_.mainThreadEdits.size()); }
    void endAllChanges() override {}
    void undo() override {}
    void redo() override {}
    bool canUndo() const override { return false; }
    bool canRedo() const override { return false; }
    void switchAB() override {}
    void copyToOther() override {}
    bool slotBIsLive() const override { return false; }

    std::string brackets;

private:
    const TestHost& host_;
};

template <class Edit>
std::string describe(const std::vector<Edit>& edits) {
    std::string out;
    for (const Edit& e : edits) {
        if (!out.empty()) out += ", ";
        out += e.type == CLAP_EVENT_PARAM_GESTURE_BEGIN ? "begin "
               : e.type == CLAP_EVENT_PARAM_GESTURE_END ? "end "
                                                        : "value ";
        out += std::to_string(e.paramId);
        if (e.type == CLAP_EVENT_PARAM_VALUE) out += "=" + std::to_string(e.value).substr(0, 4);
    }
    return out;
}

struct Rig {
    TestHost host;
    FakeOwner owner;
    FakeHistory history{host};
    kit::ParamSet params{kParams, std::size(kParams)};
    kit::ParameterEdits edits{owner, params, history, host.clapHost()};

    std::string drained() {
        OutputEvents out;
        edits.drain(out.list());
        return describe(out.events);
    }
    void gesture(std::uint32_t id, double value) {
        edits.beginGesture(id);
        edits.setParameter(id, value);
        edits.endGesture(id);
    }
    // Fills the queue to the host with gain values, then a toggle gesture waits in the backlog.
    void fillQueueAndBacklog() {
        for (std::uint64_t i = 0; i < EditEventQueue::kCapacity; ++i) edits.setParameter(kGain, (i % 2) ? 0.25 : 0.75);
        gesture(kToggle, 1);
    }
};

TEST(ParameterEdits, AGestureGoesToTheHostByTheWayItTakesEdits) {
    struct Case {
        const char* what;
        bool offer;
        bool take;
        const char* queued;  // what the next process hands the host
        int flushRequests;
        std::size_t heardOnMainThread;
    };
    const Case cases[] = {
        {"a host without main-thread edits", false, true, "begin 0, value 0=0.50, end 0", 3, 0},
        {"a host that takes them: nothing is queued", true, true, "", 0, 3},
        {"a host that refuses them: queued, and a flush asked", true, false, "begin 0, value 0=0.50, end 0", 3, 3},
    };
    for (const Case& c : cases) {
        Rig r;
        r.host.offerMainThreadEdits = c.offer;
        r.host.takeMainThreadEdits = c.take;
        r.gesture(kGain, 0.5);
        EXPECT_EQ(r.params.getValue(kGain), 0.5) << c.what;
        EXPECT_EQ(describe(r.host.mainThreadEdits), c.heardOnMainThread ? "begin 0, value 0=0.50, end 0" : "") << c.what;
        EXPECT_EQ(r.host.flushRequests, c.flushRequests) << c.what;
        EXPECT_EQ(r.drained(), c.queued) << c.what;
        EXPECT_EQ(r.owner.latencyNotes, 1) << c.what << ": only the value may move the latency";
    }
}

// The text is in the display's range (0..100 %), the value in the parameter's (0..2).
TEST(ParameterEdits, ATypedTextIsReadThroughTheDisplay) {
    Rig r;
    EXPECT_TRUE(r.edits.setParameterFromText(kGain, "25"));
    EXPECT_EQ(r.params.getValue(kGain), 0.5);
    EXPECT_EQ(r.drained(), "begin 0, value 0=0.50, end 0");
    EXPECT_EQ(r.edits.formatParameter(kParams[kGain], 2.0), "100 %");
}

TEST(ParameterEdits, EditsThatFindTheQueueFullWaitAndKeepTheirOrder) {
    Rig r;
    r.fillQueueAndBacklog();
    // One drain takes a queue's capacity; the waiting gesture asks for the main thread.
    OutputEvents out;
    r.edits.drain(out.list());
    EXPECT_EQ(out.events.size(), EditEventQueue::kCapacity);
    EXPECT_EQ(r.owner.mainThreadAsks, 1);
    // A new edit before the main thread comes queues up behind the waiting ones.
    r.edits.setParameter(kGain, 1.5);
    EXPECT_EQ(r.drained(), "begin 1, value 1=1.00, end 1, value 0=1.50");
    EXPECT_EQ(r.owner.mainThreadAsks, 1) << "nothing waits any more";
}

TEST(ParameterEdits, TheMainThreadMovesTheWaitingEditsOnAndAsksForAFlush) {
    Rig r;
    r.fillQueueAndBacklog();
    const int flushes = r.host.flushRequests;
    r.edits.moveBacklog();
    EXPECT_EQ(r.host.flushRequests, flushes) << "no room yet: nothing moved, nothing to flush";
    OutputEvents out;
    r.edits.drain(out.list());
    r.edits.moveBacklog();
    EXPECT_EQ(r.host.flushRequests, flushes + 1);
    EXPECT_EQ(r.drained(), "begin 1, value 1=1.00, end 1");
}

TEST(ParameterEdits, AFlushWhileInactiveDrainsTheWaitingEditsToo) {
    Rig r;
    r.fillQueueAndBacklog();
    OutputEvents out;
    r.edits.drainWithBacklog(out.list());
    ASSERT_EQ(out.events.size(), EditEventQueue::kCapacity + 3);
    out.events.erase(out.events.begin(), out.events.end() - 3);
    EXPECT_EQ(describe(out.events), "begin 1, value 1=1.00, end 1");
}

// An editor that keeps editing while the drain runs (here: at every push) must not keep the
// drain pushing without end.
TEST(ParameterEdits, OneDrainTakesAtMostOneQueueOfEdits) {
    struct EditingHost {
        clap_output_events list{};
        kit::ParameterEdits* edits = nullptr;
        std::uint64_t pushes = 0;
    } editing;
    editing.list.ctx = &editing;
    editing.list.try_push = [](const clap_output_events* l, const clap_event_header*) {
        auto* self = static_cast<EditingHost*>(l->ctx);
        // Bounded, so that a drain without its limit fails here rather than hangs.
        if (++self->pushes < 4 * EditEventQueue::kCapacity) self->edits->setParameter(kGain, (self->pushes % 2) ? 0.25 : 0.75);
        return true;
    };
    Rig r;
    editing.edits = &r.edits;
    r.edits.setParameter(kGain, 0.5);
    r.edits.drain(&editing.list);
    EXPECT_EQ(editing.pushes, EditEventQueue::kCapacity);
    EXPECT_FALSE(r.drained().empty()) << "the edits made meanwhile wait for the next call";
}

} // namespace
