// Snapter on a mono track: the two layouts it offers through audio-ports-config and
// configurable-audio-ports, the ports each reports, and a mono render that is the left channel
// of the stereo render of the same signal on both channels, bit for bit.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "tests/snapter/module/SnapterModule.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/RealtimeCheck.h"

using namespace kit::test;

namespace {

// These ids must equal the plug-in's own parameter ids, since events address parameters by number.
constexpr clap_id kAttack = 0, kSustain = 1, kClip = 3, kDelta = 5, kLookahead = 6;
// The block limit passed at activation; the largest block in render is exactly this size.
constexpr uint32_t kMaxFrames = 512;

const clap_plugin_audio_ports_config* configs(const PluginInstance& p) {
    return p.extension<clap_plugin_audio_ports_config>(CLAP_EXT_AUDIO_PORTS_CONFIG);
}
const clap_plugin_configurable_audio_ports* configurable(const PluginInstance& p,
                                                        const char* id = CLAP_EXT_CONFIGURABLE_AUDIO_PORTS) {
    return p.extension<clap_plugin_configurable_audio_ports>(id);
}

// The main port's channel count and type, input or output.
std::pair<uint32_t, std::string> mainPort(const PluginInstance& p, bool input) {
    auto* ports = p.extension<clap_plugin_audio_ports>(CLAP_EXT_AUDIO_PORTS);
    clap_audio_port_info info{};
    // The null check has to come first, as the later terms dereference ports. A missing extension,
    // a port count other than one or a failed query gives {0, ""}, which matches neither layout
    // and so fails the caller's comparison.
    if (!ports || ports->count(p.plugin(), input) != 1 || !ports->get(p.plugin(), 0, input, &info)) return {0, ""};
    // Building a std::string from a null pointer is undefined, so a port without a type becomes
    // the empty string.
    return {info.channel_count, info.port_type ? info.port_type : ""};
}

TEST(SnapterMonoLayout, BothConfigsAreListedStereoFirst) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* c = configs(p);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->count(p.plugin()), 2u);
    struct Expected {
        clap_id id;
        const char* name;
        uint32_t channels;
        const char* type;
    };
    // In this table the ids happen to equal the indices: get takes an index, whereas select takes
    // an id.
    const Expected expected[] = {{0, "Stereo", 2, CLAP_PORT_STEREO}, {1, "Mono", 1, CLAP_PORT_MONO}};
    for (uint32_t i = 0; i < 2; ++i) {
        clap_audio_ports_config config{};
        ASSERT_TRUE(c->get(p.plugin(), i, &config));
        EXPECT_EQ(config.id, expected[i].id);
        EXPECT_STREQ(config.name, expected[i].name);
        EXPECT_EQ(config.input_port_count, 1u);
        EXPECT_EQ(config.output_port_count, 1u);
        EXPECT_TRUE(config.has_main_input);
        EXPECT_TRUE(config.has_main_output);
        EXPECT_EQ(config.main_input_channel_count, expected[i].channels);
        EXPECT_EQ(config.main_output_channel_count, expected[i].channels);
        EXPECT_STREQ(config.main_input_port_type, expected[i].type);
        EXPECT_STREQ(config.main_output_port_type, expected[i].type);
    }
    clap_audio_ports_config config{};
    // Index 2 is the first past the two layouts; a null destination has to be refused even for a
    // valid index.
    EXPECT_FALSE(c->get(p.plugin(), 2, &config));
    EXPECT_FALSE(c->get(p.plugin(), 0, nullptr));
    // Until a host selects otherwise the ports are stereo, as they always were.
    EXPECT_EQ(mainPort(p, true), (std::pair<uint32_t, std::string>{2, CLAP_PORT_STEREO}));
}

TEST(SnapterMonoLayout, SelectingWhileInactiveChangesThePortsAndWhileActiveIsRefused) {
    TestHost host;
    PluginInstance p(snapterModule(), host);
    auto* c = configs(p);
    ASSERT_NE(c, nullptr);
    const std::pair<uint32_t, std::string> mono{1, CLAP_PORT_MONO}, stereo{2, CLAP_PORT_STEREO};
    ASSERT_TRUE(c->select(p.plugin(), 1));
    EXPECT_EQ(mainPort(p, true), mono);
    EXPECT_EQ(mainPort(p, false), mono);
    // No layout has id 2. The refusal must also leave the earlier choice alone, so the port is
    // still mono afterwards.
    EXPECT_FALSE(c->select(p.plugin(), 2));
    EXPECT_EQ(mainPort(p, false), mono);

    ASSERT_TRUE(p.activate(48000, kMaxFrames));
    EXPECT_FALSE(c->select(p.plugin(), 0));
    // This request would be accepted on an inactive instance, so the refusal below can only come
    // from the plug-in being active.
    const clap_audio_port_configuration_request both[] = {{true, 0, 2, CLAP_PORT_STEREO, nullptr},
                                                          {false, 0, 2, CLAP_PORT_STEREO, nullptr}};
    EXPECT_FALSE(configurable(p)->apply_configuration(p.plugin(), both, 2));
    EXPECT_EQ(mainPort(p, true), mono);
    p.deactivate();

    // The same selection that was refused above succeeds once the plug-in is deactivated.
    ASSERT_TRUE(c->select(p.plugin(), 0));
    EXPECT_EQ(mainPort(p, true), stereo);
    EXPECT_EQ(mainPort(p, false), stereo);
}

TEST(SnapterMonoLayout, ConfigurablePortsTakeOneToOneAndTwoToTwoOnly) {
    using Request = clap_audio_port_configuration_request;
    struct Case {
        const char* what;
        std::vector<Request> requests;
        bool accepted;
        uint32_t channels; // of the main ports afterwards
    };
    const Case cases[] = {
        {"mono in and out", {{true, 0, 1, CLAP_PORT_MONO, nullptr}, {false, 0, 1, CLAP_PORT_MONO, nullptr}}, true, 1},
        {"stereo in and out", {{true, 0, 2, CLAP_PORT_STEREO, nullptr}, {false, 0, 2, nullptr, nullptr}}, true, 2},
        {"mono output alone", {{false, 0, 1, nullptr, nullptr}}, true, 1},
        {"nothing asked", {}, true, 2},
        {"mono in, stereo out", {{true, 0, 1, nullptr, nullptr}, {false, 0, 2, nullptr, nullptr}}, false, 2},
        {"5.1", {{true, 0, 6, nullptr, nullptr}, {false, 0, 6, nullptr, nullptr}}, false, 2},
        {"one channel called stereo", {{true, 0, 1, CLAP_PORT_STEREO, nullptr}}, false, 2},
        {"a port it lacks", {{true, 1, 2, CLAP_PORT_STEREO, nullptr}}, false, 2},
    };
    // Under the draft's id too, which hosts written against the draft ask for.
    for (const char* id : {CLAP_EXT_CONFIGURABLE_AUDIO_PORTS, CLAP_EXT_CONFIGURABLE_AUDIO_PORTS_COMPAT}) {
        SCOPED_TRACE(id);
        for (const Case& c : cases) {
            TestHost host;
            PluginInstance p(snapterModule(), host);
            auto* ext = configurable(p, id);
            ASSERT_NE(ext, nullptr);
            const auto n = static_cast<uint32_t>(c.requests.size());
            EXPECT_EQ(ext->can_apply_configuration(p.plugin(), c.requests.data(), n), c.accepted) << c.what;
            EXPECT_EQ(ext->apply_configuration(p.plugin(), c.requests.data(), n), c.accepted) << c.what;
            EXPECT_EQ(mainPort(p, true).first, c.channels) << c.what;
            EXPECT_EQ(mainPort(p, false).first, c.channels) << c.what;
        }
    }
}

// Drum-like hits over a quiet tone: the shaper's gain moves and Clip works.
std::vector<float> hits(uint32_t frames) {
    std::vector<float> s(frames);
    // A fixed seed makes every call return the same samples, and the unsigned multiplication wraps
    // by definition, so runs are repeatable.
    uint32_t noise = 12345;
    for (uint32_t i = 0; i < frames; ++i) {
        noise = noise * 1664525u + 1013904223u;
        // The shift leaves 24 bits, which a float holds exactly. Dividing by 2^23 gives 0 up to
        // just under 2, and subtracting 1 moves that to -1 up to just under 1.
        const float n = static_cast<float>(noise >> 8) / 8388608.0f - 1.0f;
        // A hit starts every 2400 frames, 50 ms at 48 kHz, and fades over 300. The noise is scaled
        // by 1.0 at phase 0, by 0.05 + 0.475 = 0.525 at phase 150 and by 0.05 from phase 300 on.
        const uint32_t phase = i % 2400;
        s[i] = 0.05f * n + (phase < 300 ? 0.95f * n * (1.0f - phase / 300.0f) : 0.0f);
    }
    return s;
}

using Settings = std::vector<std::pair<clap_id, double>>;

// An instance in the layout of this many channels, with these settings, activated for blocks
// of up to maxFrames.
struct Rig {
    Rig(uint32_t channels, const Settings& settings, uint32_t maxFrames) : p(snapterModule(), host) {
        // The layout has to be chosen before activate, because select is refused on an active
        // plug-in.
        if (channels == 1) {
            // EXPECT is used because the ASSERT macros return from the function, which a
            // constructor does not allow.
            EXPECT_TRUE(configs(p)->select(p.plugin(), 1));
        }
        InputEvents set;
        for (const auto& [id, value] : settings) set.paramValue(0, id, value);
        // Flushing before activation puts the settings in place for it, which matters for
        // Lookahead: its latency is taken up when the plug-in activates.
        p.params()->flush(p.plugin(), set.list(), OutputEvents().list());
        EXPECT_TRUE(p.activate(48000, maxFrames));
    }
    // The host is declared first because members are constructed in order and destroyed in
    // reverse: p is built with it and must go before it.
    TestHost host;
    PluginInstance p;
};

// The output of one instance for `signal`, in blocks of varying size: channel 0 of `channels`
// (the signal on every input channel).
std::vector<float> render(uint32_t channels, const Settings& settings, const std::vector<float>& signal) {
    // A new instance for each render keeps the state of one run from leaking into the next.
    Rig rig(channels, settings, kMaxFrames);
    PluginInstance& p = rig.p;
    std::vector<float> result;
    // One round covers 1417 frames and includes a single-frame block and a full one. For 24000
    // frames, 16 full rounds reach 22672, five more blocks reach 23578, and the last is cut from
    // 511 to 422.
    const uint32_t sizes[] = {512, 100, 37, 1, 256, 511};
    for (std::size_t at = 0, k = 0; at < signal.size(); ++k) {
        const auto frames = static_cast<uint32_t>(std::min<std::size_t>(sizes[k % 6], signal.size() - at));
        AudioPorts in, out;
        in.addPort(channels, frames);
        out.addPort(channels, frames, 7.0f);
        for (uint32_t c = 0; c < channels; ++c)
            std::copy_n(signal.begin() + static_cast<std::ptrdiff_t>(at), frames, in.channel(0, c).begin());
        EXPECT_EQ(p.process(in, out, frames), CLAP_PROCESS_CONTINUE);
        // Keeping just channel 0 gives both layouts a result as long as the signal, so they can be
        // compared index by index.
        result.insert(result.end(), out.channel(0, 0).begin(), out.channel(0, 0).end());
        at += frames;
    }
    return result;
}

TEST(SnapterMonoLayout, MonoIsTheLeftChannelOfStereoBitForBit) {
    // Half a second at 48 kHz is 24000 frames, which holds ten hits.
    const std::vector<float> signal = hits(48000 / 2);
    const Settings base{{kAttack, 60.0}, {kSustain, -40.0}, {kClip, 1.0}};
    for (double lookahead : {0.0, 1.0})
        for (double delta : {0.0, 1.0}) {
            // Copying base each time keeps the pushed values from piling up across the four
            // combinations.
            Settings s = base;
            s.push_back({kLookahead, lookahead});
            s.push_back({kDelta, delta});
            const std::vector<float> stereo = render(2, s, signal);
            const std::vector<float> mono = render(1, s, signal);
            ASSERT_EQ(mono.size(), stereo.size());
            // Ends as the index of the first sample whose bits differ, or as the full size if none
            // do. Comparing bytes rather than values also tells 0.0 from -0.0.
            std::size_t differ = 0;
            while (differ < mono.size() && std::memcmp(&mono[differ], &stereo[differ], sizeof(float)) == 0) ++differ;
            EXPECT_EQ(differ, mono.size()) << "lookahead " << lookahead << ", delta " << delta << ": first at "
                                           << differ;
            // The shaper did work: the output is not the input.
            EXPECT_NE(std::memcmp(mono.data(), signal.data(), sizeof(float) * mono.size()), 0);
        }
}

TEST(SnapterMonoLayout, MonoReportsTheSameLatency) {
    Rig rig(1, {{kLookahead, 1.0}}, kMaxFrames);
    // 240 frames are 5 ms at the 48 kHz that Rig activates with, the same figure as in stereo.
    EXPECT_EQ(rig.p.extension<clap_plugin_latency>(CLAP_EXT_LATENCY)->get(rig.p.plugin()), 240u);
}

// A host that hands a mono plug-in stereo buffers, or more frames than it said at activation,
// hears its input unchanged.
TEST(SnapterMonoLayout, BuffersThatDoNotFitPassThrough) {
    Rig rig(1, {{kAttack, 100.0}}, 64);
    PluginInstance& p = rig.p;
    const std::vector<float> signal = hits(128);
    // Each pair breaks one limit of this mono, 64-frame instance: the first has a channel too
    // many, the second twice the frames.
    for (auto [channels, frames] : {std::pair{2u, 64u}, {1u, 128u}}) {
        AudioPorts in, out;
        in.addPort(channels, frames);
        out.addPort(channels, frames, 7.0f);
        for (uint32_t c = 0; c < channels; ++c) std::copy_n(signal.begin(), frames, in.channel(0, c).begin());
        p.process(in, out, frames);
        for (uint32_t c = 0; c < channels; ++c)
            EXPECT_EQ(out.channel(0, c), in.channel(0, c)) << channels << " channels, " << frames << " frames";
    }
}

// A host may announce blocks of up to INT32_MAX frames (and send short ones): the mono scratch
// once took room for all of them, 16 GB zeroed at activation. In a child that may map only
// 1 GB more than it has, activation succeeds and the blocks it gets sound.
TEST(SnapterMonoLayout, AHugeAnnouncedBlockSizeNeedsNoScratchOfThatSize) {
    if (sanitizerRuntime()) GTEST_SKIP() << "the sanitizers map more address space than the limit allows";
    const ChildRun run = runInChild([] {
        std::size_t pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) + (rlim_t{1} << 30);
        const rlimit bound{limit, limit};
        if (setrlimit(RLIMIT_AS, &bound) != 0) return 2;
        TestHost host;
        PluginInstance p(snapterModule(), host);
        if (!configs(p)->select(p.plugin(), 1) || !p.activate(48000, INT32_MAX)) return 1;
        AudioPorts in, out;
        in.addPort(1, 512, 0.5f);
        out.addPort(1, 512);
        p.process(in, out, 512);
        return out.channel(0, 0)[511] != 0.0f ? 0 : 3;
    });
    EXPECT_TRUE(run.exited);
    EXPECT_EQ(run.status, 0) << "1: activation refused, 2: no limit set, 3: no sound" << run.err;
}

TEST(SnapterMonoLayout, MonoProcessNeitherAllocatesNorLocksNorCallsTheSystem) {
    Rig rig(1, {{kAttack, 60.0}, {kClip, 1.0}, {kLookahead, 1.0}}, kMaxFrames);
    PluginInstance& p = rig.p;
    const std::vector<float> signal = hits(kMaxFrames);
    AudioPorts in, out;
    in.addPort(1, kMaxFrames);
    out.addPort(1, kMaxFrames);
    std::copy(signal.begin(), signal.end(), in.channel(0, 0).begin());
    // The call structure is built, and processed once, before measuring starts, so the counts
    // cover process alone and leave out the first call.
    clap_process call = p.makeProcess(in, out, kMaxFrames);
    p.process(call);
    {
        // The counts are read while the scope is still alive, after the four calls.
        RealtimeScope scope;
        for (int i = 0; i < 4; ++i) p.process(call);
        EXPECT_EQ(scope.counts().allocations, 0u);
        EXPECT_EQ(scope.counts().locks, 0u);
    }
    if (sanitizerRuntime()) return; // its runtime makes system calls of its own
    const auto report = runWithoutSyscalls([&] {
        for (int i = 0; i < 4; ++i) p.process(call);
    });
    // An empty list proves nothing if the check did not run, so this has to hold first.
    ASSERT_TRUE(report.ran);
    // The streamed message is evaluated only when the expectation fails, so front() is never
    // called on an empty list.
    EXPECT_TRUE(report.syscalls.empty()) << "first system call: " << report.syscalls.front();
}

} // namespace
