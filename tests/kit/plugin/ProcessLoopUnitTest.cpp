// The process loop as a plain function, without a plug-in or a module: where it cuts a call,
// what each sub-block sees, and what it does with layouts a product never gets.
#include <gtest/gtest.h>

#include <vector>

#include "kit/plugin/ProcessLoop.h"
#include "tests/host/TestHost.h"

namespace kit::test {
namespace {

struct Recorded {
    std::uint32_t frames;
    std::uint64_t notes;
    double valueSeen;
};

// Keeps one parameter value and records each sub-block with the value it saw.
class RecordingSink final : public SubBlockSink {
public:
    void parameterValue(const clap_event_param_value& ev) override { value = ev.value; }
    void subBlock(ProcessBlock& block) override { blocks.push_back({block.frames, block.noteCount, value}); }
    double value = 0.0;
    std::vector<Recorded> blocks;
};

clap_process callOf(AudioPorts& in, AudioPorts& out, std::uint32_t frames, InputEvents& events) {
    clap_process data{};
    data.frames_count = frames;
    data.audio_inputs = in.buffers();
    data.audio_inputs_count = in.count();
    data.audio_outputs = out.buffers();
    data.audio_outputs_count = out.count();
    data.in_events = events.list();
    return data;
}

TEST(ProcessLoopUnit, CutsAtParameterEventsButNotAtNotes) {
    AudioPorts in, out;
    in.addPort(2, 256);
    out.addPort(2, 256);
    InputEvents events;
    events.paramValue(100, 0, 0.5);
    events.paramValue(100, 0, 0.75); // same frame: no empty sub-block between
    events.noteOn(150, 60, 1.0);
    events.paramValue(900, 0, 1.0); // beyond the call: applied at the end
    const clap_process data = callOf(in, out, 256, events);
    NoteQueue notes;
    RecordingSink sink;
    EXPECT_TRUE(runSubBlocks(data, {PluginMode::EffectWithNotes, false, 48000.0}, notes, sink));
    ASSERT_EQ(sink.blocks.size(), 2u);
    EXPECT_EQ(sink.blocks[0].frames, 100u);
    EXPECT_EQ(sink.blocks[0].valueSeen, 0.0);
    EXPECT_EQ(sink.blocks[1].frames, 156u);
    EXPECT_EQ(sink.blocks[1].valueSeen, 0.75);
    EXPECT_EQ(sink.blocks[1].notes, 1u);
    EXPECT_EQ(sink.value, 1.0);
}

TEST(ProcessLoopUnit, MonoLayoutNeverReachesTheProductAndPassesThrough) {
    AudioPorts in, out;
    in.addPort(1, 64, 0.25f);
    out.addPort(1, 64);
    InputEvents events;
    events.paramValue(10, 0, 0.5);
    const clap_process data = callOf(in, out, 64, events);
    NoteQueue notes;
    RecordingSink sink;
    EXPECT_FALSE(runSubBlocks(data, {}, notes, sink));
    EXPECT_TRUE(sink.blocks.empty());
    EXPECT_EQ(sink.value, 0.5); // values still reach the parameters
    passThrough(data);
    EXPECT_EQ(out.channel(0, 0)[63], 0.25f);
}

// A host may announce blocks of up to INT32_MAX frames; the scratch is bounded, and a longer
// mono call runs in pieces of it instead of being refused or overrunning it.
TEST(ProcessLoopUnit, MonoCallLongerThanTheScratchRunsInPiecesOfIt) {
    // Doubles its input; each piece must fit the scratch it writes into.
    class Doubling final : public SubBlockSink {
    public:
        void parameterValue(const clap_event_param_value&) override {}
        void subBlock(ProcessBlock& block) override {
            sizes.push_back(block.frames);
            for (int c = 0; c < 2; ++c)
                for (std::uint32_t i = 0; i < block.frames; ++i) block.outputs[c][i] = 2.0f * block.inputs[c][i];
        }
        std::vector<std::uint32_t> sizes;
    };
    std::vector<float> scratch(2 * 64, 0.0f);
    const ProcessLoopSetup setup{PluginMode::Effect, false, 48000.0, 1, {{scratch.data(), scratch.data() + 64}, 64, 200}};
    AudioPorts in, out;
    in.addPort(1, 200);
    out.addPort(1, 200);
    for (std::uint32_t i = 0; i < 200; ++i) in.channel(0, 0)[i] = static_cast<float>(i);
    InputEvents events;
    events.paramValue(150, 0, 0.5); // a cut of its own inside the third piece
    const clap_process data = callOf(in, out, 200, events);
    NoteQueue notes;
    Doubling sink;
    ASSERT_TRUE(runSubBlocks(data, setup, notes, sink));
    EXPECT_EQ(sink.sizes, (std::vector<std::uint32_t>{64, 64, 22, 50}));
    for (std::uint32_t i = 0; i < 200; ++i) ASSERT_EQ(out.channel(0, 0)[i], 2.0f * static_cast<float>(i)) << i;
}

} // namespace
} // namespace kit::test
