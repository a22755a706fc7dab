// The adapter through the probe module's VST3 entry points: factory, buses, parameters,
// processing, edits, latency restarts, state and the answers to bad input.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "tests/host/Vst3Host.h"
#include "tests/probe/ProbeApi.h"

namespace kit::test::vst3 {
namespace {

Vst3Module& probe() {
    static Vst3Module m(KIT_PROBE_MODULE);
    return m;
}

enum : int32 { kEffect = 0, kNotes = 1, kNoteInput = 2 };

TEST(ProbeVst3Factory, OneEffectClassPerClapDescriptor) {
    ASSERT_TRUE(probe().loaded()) << probe().error();
    IPluginFactory* f = probe().factory();
    ASSERT_EQ(f->countClasses(), 3);
    IPluginFactory3* f3 = nullptr;
    ASSERT_EQ(f->queryInterface(IPluginFactory3::iid, reinterpret_cast<void**>(&f3)), kResultOk);
    PClassInfoW w;
    ASSERT_EQ(f3->getClassInfoUnicode(1, &w), kResultOk);
    EXPECT_STREQ(w.category, kVstAudioEffectClass);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(w.name)), u"Probe Notes");
    EXPECT_STREQ(w.subCategories, "Fx");
    f3->release();
    // Class ids differ between classes and do not depend on the order of asking.
    TUID a, b, again;
    ASSERT_TRUE(probe().classId(a, 0));
    ASSERT_TRUE(probe().classId(b, 1));
    ASSERT_TRUE(probe().classId(again, 0));
    EXPECT_NE(std::memcmp(a, b, sizeof a), 0);
    EXPECT_EQ(std::memcmp(a, again, sizeof a), 0);
}

TEST(ProbeVst3Factory, BadRequestsAreRefused) {
    IPluginFactory* f = probe().factory();
    PClassInfo info;
    EXPECT_EQ(f->getClassInfo(3, &info), kInvalidArgument);
    EXPECT_EQ(f->getClassInfo(-1, &info), kInvalidArgument);
    EXPECT_EQ(f->getClassInfo(0, nullptr), kInvalidArgument);
    EXPECT_EQ(f->getFactoryInfo(nullptr), kInvalidArgument);
    TUID unknown = {1, 2, 3};
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_NE(f->createInstance(unknown, IComponent::iid, &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);
    TUID cid;
    ASSERT_TRUE(probe().classId(cid));
    EXPECT_EQ(f->createInstance(cid, IComponent::iid, nullptr), kInvalidArgument);
    // An interface the class does not have.
    EXPECT_EQ(f->createInstance(cid, IPlugView::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
}

TEST(ProbeVst3Component, BusesFollowTheClapPorts) {
    struct Case {
        int32 cls;
        int32 inputs;
        int32 outputs;
    };
    for (const Case& c : {Case{kEffect, 1, 1}, Case{kNotes, 2, 1}, Case{kNoteInput, 0, 1}}) {
        Vst3Plugin p(probe(), c.cls);
        ASSERT_TRUE(p.valid());
        EXPECT_EQ(p.component->getBusCount(kAudio, kInput), c.inputs) << c.cls;
        EXPECT_EQ(p.component->getBusCount(kAudio, kOutput), c.outputs) << c.cls;
        EXPECT_EQ(p.component->getBusCount(kEvent, kInput), 0) << c.cls;
        BusInfo bus{};
        ASSERT_EQ(p.component->getBusInfo(kAudio, kOutput, 0, bus), kResultOk);
        EXPECT_EQ(bus.channelCount, 2);
        EXPECT_EQ(bus.busType, kMain);
        EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bus.name)), u"Output");
        if (c.inputs == 2) {
            ASSERT_EQ(p.component->getBusInfo(kAudio, kInput, 1, bus), kResultOk);
            EXPECT_EQ(bus.busType, kAux);
            EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(bus.name)), u"Sidechain");
        }
        EXPECT_EQ(p.component->getBusInfo(kAudio, kInput, c.inputs, bus), kInvalidArgument);
        // Hosts leave a bus that is not default-active switched off: every main bus is on.
        for (const BusDirection dir : {kInput, kOutput})
            for (int32 i = 0; i < p.component->getBusCount(kAudio, dir); ++i) {
                ASSERT_EQ(p.component->getBusInfo(kAudio, dir, i, bus), kResultOk);
                const uint32 defaultActive = BusInfo::kDefaultActive;
                EXPECT_EQ(bus.flags & defaultActive, bus.busType == kMain ? defaultActive : 0u)
                    << c.cls << (dir == kInput ? " input " : " output ") << i;
            }
    }
}

TEST(ProbeVst3Component, StereoArrangementsOnly) {
    Vst3Plugin p(probe(), kEffect);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement mono = SpeakerArr::kMono;
    SpeakerArrangement none = SpeakerArr::kEmpty;
    SpeakerArrangement eight = SpeakerArr::k71Cine;
    EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    for (SpeakerArrangement* bad : {&mono, &none, &eight}) {
        EXPECT_EQ(p.processor->setBusArrangements(bad, 1, &stereo, 1), kResultFalse);
        EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, bad, 1), kResultFalse);
    }
    EXPECT_EQ(p.processor->setBusArrangements(&stereo, 0, &stereo, 1), kResultFalse);
    EXPECT_EQ(p.processor->setBusArrangements(nullptr, 1, &stereo, 1), kInvalidArgument);
    SpeakerArrangement arr = 0;
    ASSERT_EQ(p.processor->getBusArrangement(kOutput, 0, arr), kResultOk);
    EXPECT_EQ(arr, SpeakerArr::kStereo);
    EXPECT_EQ(p.processor->getBusArrangement(kOutput, 1, arr), kInvalidArgument);
    EXPECT_EQ(p.processor->canProcessSampleSize(kSample32), kResultTrue);
    EXPECT_EQ(p.processor->canProcessSampleSize(kSample64), kResultFalse);
}

TEST(ProbeVst3Component, UnknownInterfacesAndNullPointers) {
    Vst3Plugin p(probe(), kEffect);
    void* obj = reinterpret_cast<void*>(1);
    EXPECT_EQ(p.component->queryInterface(IPlugView::iid, &obj), kNoInterface);
    EXPECT_EQ(obj, nullptr);
    // Without factory presets there is no program list to describe.
    EXPECT_EQ(p.controller->queryInterface(IUnitInfo::iid, &obj), kNoInterface);
    EXPECT_EQ(p.component->queryInterface(IComponent::iid, nullptr), kInvalidArgument);
    EXPECT_EQ(p.component->setState(nullptr), kInvalidArgument);
    EXPECT_EQ(p.component->getState(nullptr), kInvalidArgument);
    EXPECT_EQ(p.controller->setComponentState(nullptr), kInvalidArgument);
    EXPECT_EQ(p.controller->getParamStringByValue(kProbeGain, 0.5, nullptr), kInvalidArgument);
    ParamValue v = 0;
    EXPECT_EQ(p.controller->getParamValueByString(kProbeGain, nullptr, v), kInvalidArgument);
    EXPECT_EQ(p.controller->createView(nullptr), nullptr);
    EXPECT_EQ(p.controller->createView("settings"), nullptr);
    // Processing before activation.
    AudioBlock block(64);
    EXPECT_EQ(p.processor->process(block.data(64)), kNotInitialized);
}

TEST(ProbeVst3Component, SetupAndBlockSizes) {
    Vst3Plugin p(probe(), kEffect);
    struct Case {
        double rate;
        int32 block;
        int32 size;
        tresult expected;
    };
    const Case setups[] = {{48000, 0, kSample32, kInvalidArgument}, {0, 512, kSample32, kInvalidArgument},
                           {NAN, 512, kSample32, kInvalidArgument}, {48000, 512, kSample64, kResultFalse},
                           {48000, 512, kSample32, kResultOk}};
    for (const Case& c : setups) {
        ProcessSetup s{kRealtime, c.size, c.block, c.rate};
        EXPECT_EQ(p.processor->setupProcessing(s), c.expected) << c.rate << " " << c.block;
    }
    ASSERT_EQ(p.component->setActive(true), kResultOk);
    ProcessSetup again{kRealtime, kSample32, 256, 44100};
    EXPECT_EQ(p.processor->setupProcessing(again), kResultFalse) << "refused while active";
    ASSERT_EQ(p.processor->setProcessing(true), kResultOk);
    AudioBlock block(1024);
    EXPECT_EQ(p.processor->process(block.data(513)), kInvalidArgument);
    EXPECT_EQ(p.processor->process(block.data(-1)), kInvalidArgument);
    EXPECT_EQ(p.processor->process(block.data(0)), kResultOk);
    EXPECT_EQ(p.processor->process(block.data(512)), kResultOk);
    ProcessData& d = block.data(64);
    d.symbolicSampleSize = kSample64;
    EXPECT_EQ(p.processor->process(d), kInvalidArgument);
}

TEST(ProbeVst3Params, InfoConversionAndText) {
    Vst3Plugin p(probe(), kEffect);
    ASSERT_EQ(p.controller->getParameterCount(), kProbeParamCount + 1); // and the adapter's bypass
    ParameterInfo info{};
    ASSERT_EQ(p.controller->getParameterInfo(kProbeChoice, info), kResultOk);
    EXPECT_EQ(info.id, static_cast<ParamID>(kProbeChoice));
    EXPECT_EQ(info.stepCount, 1);
    EXPECT_TRUE(info.flags & ParameterInfo::kIsList);
    EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
    ASSERT_EQ(p.controller->getParameterInfo(kProbeHidden, info), kResultOk);
    EXPECT_TRUE(info.flags & ParameterInfo::kIsHidden);
    EXPECT_FALSE(info.flags & ParameterInfo::kCanAutomate);
    ASSERT_EQ(p.controller->getParameterInfo(kProbeGain, info), kResultOk);
    EXPECT_EQ(info.stepCount, 0);
    EXPECT_DOUBLE_EQ(info.defaultNormalizedValue, 0.5);
    EXPECT_EQ(p.controller->getParameterInfo(kProbeParamCount + 1, info), kInvalidArgument);
    EXPECT_EQ(p.controller->getParameterInfo(-1, info), kInvalidArgument);

    struct Conversion {
        ParamID id;
        double normalized;
        double plain;
    };
    const Conversion conversions[] = {{kProbeGain, 0.25, 0.5}, {kProbeGain, 1.0, 2.0},  {kProbeLatency, 0.5, 2400},
                                      {kProbeChoice, 0.0, 0.0}, {kProbeChoice, 0.49, 0.0}, {kProbeChoice, 0.5, 1.0},
                                      {kProbeChoice, 1.0, 1.0}, {kProbeSwitch, 0.7, 1.0}};
    for (const Conversion& c : conversions)
        EXPECT_DOUBLE_EQ(p.controller->normalizedParamToPlain(c.id, c.normalized), c.plain) << c.id << " " << c.normalized;
    EXPECT_DOUBLE_EQ(p.controller->plainParamToNormalized(kProbeChoice, 1.0), 1.0);
    EXPECT_DOUBLE_EQ(p.controller->plainParamToNormalized(kProbeGain, 1.5), 0.75);
    // Out of range values are limited; unknown ids pass through.
    EXPECT_DOUBLE_EQ(p.controller->normalizedParamToPlain(kProbeGain, 7.0), 2.0);
    EXPECT_DOUBLE_EQ(p.controller->plainParamToNormalized(kProbeGain, -3.0), 0.0);
    EXPECT_DOUBLE_EQ(p.controller->normalizedParamToPlain(999, 0.3), 0.3);

    String128 text{};
    ASSERT_EQ(p.controller->getParamStringByValue(kProbeChoice, 1.0, text), kResultOk);
    EXPECT_EQ(std::u16string(reinterpret_cast<const char16_t*>(text)), u"Hard Knee");
    ParamValue n = -1;
    ASSERT_EQ(p.controller->getParamValueByString(kProbeChoice, text, n), kResultOk);
    EXPECT_DOUBLE_EQ(n, 1.0);
    EXPECT_EQ(p.controller->getParamStringByValue(999, 0.5, text), kResultFalse);
    char16_t garbage[] = u"not a number";
    EXPECT_EQ(p.controller->getParamValueByString(kProbeGain, reinterpret_cast<TChar*>(garbage), n), kResultFalse);

    EXPECT_EQ(p.controller->setParamNormalized(999, 0.5), kResultFalse);
    EXPECT_EQ(p.controller->setParamNormalized(kProbeGain, NAN), kInvalidArgument);
    EXPECT_EQ(p.controller->setParamNormalized(kProbeGain, 2.0), kResultOk);
    EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(kProbeGain), 1.0);
    EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(999), 0.0);
}

TEST(ProbeVst3Process, ParameterChangesSplitTheBlockSampleAccurately) {
    Vst3Plugin p(probe(), kEffect);
    ASSERT_TRUE(p.start(48000, 256));
    AudioBlock block(256);
    for (int c = 0; c < 2; ++c) std::fill(block.in(c).begin(), block.in(c).end(), 1.0f);
    ParamChanges changes;
    changes.add(kProbeGain, 100, 0.25);  // gain 0.5 from frame 100
    changes.add(kProbeGain, 200, 0.75);  // 1.5 from frame 200
    changes.add(kProbeSwitch, 150, 1.0); // splits too
    changes.add(999, 50, 0.5);           // unknown: ignored
    ASSERT_EQ(p.processor->process(block.data(256, &changes)), kResultOk);
    for (int c = 0; c < 2; ++c) {
        EXPECT_EQ(block.out(c)[99], 1.0f);
        EXPECT_EQ(block.out(c)[100], 0.5f);
        EXPECT_EQ(block.out(c)[199], 0.5f);
        EXPECT_EQ(block.out(c)[200], 1.5f);
        EXPECT_EQ(block.out(c)[255], 1.5f);
    }
    // A point beyond the block lands on its last frame.
    changes.clear();
    changes.add(kProbeGain, 5000, 0.0);
    ASSERT_EQ(p.processor->process(block.data(256, &changes)), kResultOk);
    EXPECT_EQ(block.out(0)[254], 1.5f);
    EXPECT_EQ(block.out(0)[255], 0.0f);
    EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(kProbeGain), 0.0);
}

TEST(ProbeVst3Process, AFlushCallCarriesParametersOnly) {
    Vst3Plugin p(probe(), kEffect);
    ASSERT_TRUE(p.start(48000, 256));
    ParamChanges changes;
    changes.add(kProbeGain, 0, 0.75);
    ProcessData d{};
    d.symbolicSampleSize = kSample32;
    d.inputParameterChanges = &changes;
    ASSERT_EQ(p.processor->process(d), kResultOk);
    EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(kProbeGain), 0.75);
}

TEST(ProbeVst3Process, ParametersSetWhileInactiveReachThePlugin) {
    Vst3Plugin p(probe(), kEffect);
    ASSERT_EQ(p.controller->setParamNormalized(kProbeGain, 0.25), kResultOk);
    ASSERT_TRUE(p.start(48000, 64));
    AudioBlock block(64);
    std::fill(block.in(0).begin(), block.in(0).end(), 1.0f);
    ASSERT_EQ(p.processor->process(block.data(64)), kResultOk);
    EXPECT_EQ(block.out(0)[10], 0.5f);
    EXPECT_TRUE(p.handler.edits.empty()) << "the host's own change is no edit";
    // And during processing the host's automation is not echoed back as edits either.
    ParamChanges changes;
    changes.add(kProbeGain, 0, 0.5);
    ASSERT_EQ(p.processor->process(block.data(64, &changes)), kResultOk);
    p.controller->getParamNormalized(kProbeGain);
    EXPECT_TRUE(p.handler.edits.empty());
}

TEST(ProbeVst3Latency, RestartIsAnnouncedAndReactivationReportsTheNewLatency) {
    Vst3Plugin p(probe(), kEffect);
    p.handler.onRestart = [&](int32 flags) {
        if (flags & kLatencyChanged) p.cycle();
    };
    ASSERT_TRUE(p.start(48000, 128));
    EXPECT_EQ(p.processor->getLatencySamples(), 0u);
    AudioBlock block(128);
    ParamChanges changes;
    changes.add(kProbeLatency, 10, 0.5); // 2400 samples
    ASSERT_EQ(p.processor->process(block.data(128, &changes)), kResultOk);
    for (int i = 0; i < 3; ++i) ASSERT_EQ(p.processor->process(block.data(128)), kResultOk);
    EXPECT_TRUE(p.handler.restarts.empty()) << "nothing reaches the host from the audio thread";
    p.controller->getParamNormalized(kProbeGain);
    EXPECT_TRUE(p.handler.restarts.empty()) << "nor from inside a call the host makes";
    p.idle();
    ASSERT_EQ(p.handler.restarts.size(), 1u);
    EXPECT_EQ(p.handler.restarts[0], kLatencyChanged);
    EXPECT_EQ(p.processor->getLatencySamples(), 2400u);
    p.idle();
    EXPECT_EQ(p.handler.restarts.size(), 1u);
}

TEST(ProbeVst3Latency, WhileStoppedTheAdapterReactivatesByItself) {
    Vst3Plugin p(probe(), kEffect);
    ASSERT_TRUE(p.start(48000, 128));
    AudioBlock block(128);
    ParamChanges changes;
    changes.add(kProbeLatency, 0, 0.25);
    ASSERT_EQ(p.processor->process(block.data(128, &changes)), kResultOk);
    ASSERT_EQ(p.processor->setProcessing(false), kResultOk);
    p.idle();
    ASSERT_EQ(p.handler.restarts.size(), 1u);
    EXPECT_EQ(p.processor->getLatencySamples(), 1200u);
}

TEST(ProbeVst3State, RoundTripAndBadStreams) {
    Vst3Plugin p(probe(), kEffect);
    ASSERT_EQ(p.controller->setParamNormalized(kProbeGain, 0.75), kResultOk);
    MemoryStream saved;
    saved.maxWrite = 7;
    ASSERT_EQ(p.component->getState(&saved), kResultOk);
    EXPECT_EQ(saved.data.rfind("kit-state 1\n", 0), 0u) << saved.data;
    EXPECT_NE(saved.data.find("gain=1.5\n"), std::string::npos) << saved.data;
    EXPECT_GT(saved.calls, 3);

    Vst3Plugin q(probe(), kEffect);
    MemoryStream in(saved.data);
    in.maxRead = 5;
    ASSERT_EQ(q.component->setState(&in), kResultOk);
    EXPECT_DOUBLE_EQ(q.controller->getParamNormalized(kProbeGain), 0.75);
    EXPECT_TRUE(q.handler.edits.empty()) << "a restored state is no edit";
    q.idle();
    ASSERT_FALSE(q.handler.restarts.empty());
    EXPECT_TRUE(q.handler.restarts.back() & kParamValuesChanged);

    // A stream that fails half way: nothing is applied.
    Vst3Plugin r(probe(), kEffect);
    MemoryStream failing(saved.data);
    failing.failAt = saved.data.size() / 2;
    EXPECT_EQ(r.component->setState(&failing), kResultFalse);
    EXPECT_DOUBLE_EQ(r.controller->getParamNormalized(kProbeGain), 0.5);
    MemoryStream garbage(std::string("\x00\xff garbage", 10));
    EXPECT_EQ(r.component->setState(&garbage), kResultFalse);
    EXPECT_DOUBLE_EQ(r.controller->getParamNormalized(kProbeGain), 0.5);
    // A stream that refuses writes.
    MemoryStream full;
    full.failAt = 4;
    EXPECT_EQ(r.component->getState(&full), kResultFalse);
    // The controller is kept in step with a state it has not seen.
    MemoryStream other(saved.data);
    EXPECT_EQ(r.controller->setComponentState(&other), kResultOk);
    EXPECT_DOUBLE_EQ(r.controller->getParamNormalized(kProbeGain), 0.75);
}

} // namespace
} // namespace kit::test::vst3
