// Snapter through VST3: the built bundle loaded by our VST3 test host, checked against the
// same file loaded as CLAP.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "kit/vst3/ClassId.h"
#include "kit/vst3/Text.h"
#include "tests/host/TestHost.h"
#include "tests/host/Vst3Host.h"
#include "tests/support/ModuleUnderTest.h"
#ifndef _WIN32
#include "tests/support/RealtimeCheck.h"
#endif

namespace kit::test::vst3 {
namespace {

Vst3Module& snapter() {
    static Vst3Module m(kit::test::moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
    return m;
}

kit::test::ClapModule& snapterClap() {
    static kit::test::ClapModule m(kit::test::moduleUnderTest("KIT_SNAPTER_CLAP_FILE", KIT_SNAPTER_CLAP_FILE));
    return m;
}

std::u16string u16(const char16* s) { return reinterpret_cast<const char16_t*>(s); }

TEST(SnapterVst3, FactoryAndClassInfo) {
    ASSERT_TRUE(snapter().loaded()) << snapter().error();
    IPluginFactory* f = snapter().factory();
    PFactoryInfo fi;
    ASSERT_EQ(f->getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, "Quorvik");
    EXPECT_STREQ(fi.url, "https://quorvik.com/plugins/snapter");
    ASSERT_EQ(f->countClasses(), 1);
    IPluginFactory2* f2 = nullptr;
    ASSERT_EQ(f->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2)), kResultOk);
    PClassInfo2 info;
    ASSERT_EQ(f2->getClassInfo2(0, &info), kResultOk);
    f2->release();
    EXPECT_STREQ(info.name, "Snapter");
    EXPECT_STREQ(info.category, kVstAudioEffectClass);
    EXPECT_STREQ(info.subCategories, "Fx|Dynamics");
    EXPECT_STREQ(info.vendor, "Quorvik");
    EXPECT_STREQ(info.version, KIT_SNAPTER_VERSION);
    // Hosts keep this id in their projects: it never changes.
    const FUID cid = FUID::fromTUID(info.cid);
    char text[40];
    cid.toString(text);
    EXPECT_STREQ(text, "00793DFC316D493FDA8FF09CD783AF13");
    EXPECT_EQ(cid, kit::vst3::classIdFor("com.quorvik.snapter"));
}

// The bundle carries moduleinfo.json where the build writes one (Linux, and Windows where the
// build has Wine).
#ifdef KIT_SNAPTER_HAS_MODULEINFO
// Where hosts look for it: Contents/Resources/ beside the module's Contents/x86_64-linux/ (or
// x86_64-win/).
std::string bundledModuleInfo() {
    const std::filesystem::path module(KIT_SNAPTER_MODULE);
    return (module.parent_path().parent_path() / "Resources" / "moduleinfo.json").string();
}

// Hosts match the class by the id the file gives, read as VST3 reads ids on its system: on
// Windows a TUID's first bytes lie in COM's order, and the file must still give the id's text.
TEST(SnapterVst3, ModuleInfoGivesTheClassIdAsItsText) {
    ASSERT_TRUE(snapter().loaded()) << snapter().error();
    std::ifstream in(bundledModuleInfo(), std::ios::binary);
    ASSERT_TRUE(in) << bundledModuleInfo();
    const std::string json((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    PClassInfo info;
    ASSERT_EQ(snapter().factory()->getClassInfo(0, &info), kResultOk);
    char cid[40];
    FUID::fromTUID(info.cid).toString(cid);
    EXPECT_NE(json.find(std::string("\"CID\": \"") + cid + "\""), std::string::npos) << json;
}
#endif

// Every field, read as JSON by CMake (on Linux, where the tests can run it).
#if defined(KIT_SNAPTER_HAS_MODULEINFO) && !defined(_WIN32)

// The fields of the bundle's moduleinfo.json, read as JSON by CMake; empty when it fails.
std::map<std::string, std::string> moduleInfoFields() {
    const std::string command = std::string("\"") + KIT_CMAKE_COMMAND + "\" -DFILE=\"" + bundledModuleInfo() +
                                "\" -P \"" + KIT_MODULEINFO_FIELDS + "\" 2>&1";
    std::map<std::string, std::string> fields;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return fields;
    std::string line;
    for (int c; (c = std::fgetc(pipe)) != EOF;) {
        if (c != '\n') {
            line += static_cast<char>(c);
            continue;
        }
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos) fields[line.substr(0, eq)] = line.substr(eq + 1);
        line.clear();
    }
    if (pclose(pipe) != 0) fields.clear();
    return fields;
}

// Hosts may read the bundle's moduleinfo.json instead of loading the module: it says what the
// factory says.
TEST(SnapterVst3, ModuleInfoSaysWhatTheFactorySays) {
    ASSERT_TRUE(snapter().loaded()) << snapter().error();
    std::map<std::string, std::string> json = moduleInfoFields();
    ASSERT_FALSE(json.empty()) << bundledModuleInfo() << " is not the expected JSON";

    IPluginFactory* f = snapter().factory();
    PFactoryInfo fi;
    ASSERT_EQ(f->getFactoryInfo(&fi), kResultOk);
    EXPECT_EQ(json["name"], "quorvik-snapter");
    EXPECT_EQ(json["factory.Vendor"], fi.vendor);
    EXPECT_EQ(json["factory.URL"], fi.url);
    EXPECT_EQ(json["factory.E-Mail"], fi.email);
    EXPECT_EQ(json["factory.flags.Unicode"], "ON");
    EXPECT_EQ(json["compatibility.count"], "0");

    ASSERT_EQ(json["classes"], std::to_string(f->countClasses()));
    IPluginFactory2* f2 = nullptr;
    ASSERT_EQ(f->queryInterface(IPluginFactory2::iid, reinterpret_cast<void**>(&f2)), kResultOk);
    PClassInfo2 info;
    ASSERT_EQ(f2->getClassInfo2(0, &info), kResultOk);
    f2->release();
    char cid[40];
    FUID::fromTUID(info.cid).toString(cid);
    EXPECT_EQ(json["class0.CID"], cid);
    EXPECT_EQ(json["class0.Category"], info.category);
    EXPECT_EQ(json["class0.Name"], info.name);
    EXPECT_EQ(json["class0.Vendor"], info.vendor);
    EXPECT_EQ(json["class0.Version"], info.version);
    EXPECT_EQ(json["version"], info.version);
    EXPECT_EQ(json["version"], KIT_SNAPTER_VERSION);
    EXPECT_EQ(json["class0.SDKVersion"], info.sdkVersion);
    EXPECT_EQ(json["class0.Sub-Categories"], info.subCategories);
    EXPECT_EQ(json["class0.Class-Flags"], std::to_string(info.classFlags));
    EXPECT_EQ(json["class0.Cardinality"], std::to_string(info.cardinality));
    EXPECT_EQ(json["class0.Snapshots.count"], "0");
}
#endif

TEST(SnapterVst3, BusesAndParameters) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.valid());
    EXPECT_EQ(p.component->getBusCount(kAudio, kInput), 1);
    EXPECT_EQ(p.component->getBusCount(kAudio, kOutput), 1);
    SpeakerArrangement stereo = SpeakerArr::kStereo;
    SpeakerArrangement mono = SpeakerArr::kMono;
    EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &stereo, 1), kResultTrue);
    EXPECT_EQ(p.processor->setBusArrangements(&stereo, 1, &mono, 1), kResultFalse);
    ASSERT_EQ(p.controller->getParameterCount(), 9); // and the adapter's bypass and program change
    const char* titles[] = {"Attack", "Sustain", "Speed", "Clip", "Mix", "Delta", "Lookahead"};
    for (int32 i = 0; i < 7; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(p.controller->getParameterInfo(i, info), kResultOk);
        char title[128];
        kit::vst3::copyUtf16ToUtf8(title, sizeof title, info.title);
        EXPECT_STREQ(title, titles[i]);
        EXPECT_TRUE(info.flags & ParameterInfo::kCanAutomate);
        EXPECT_FALSE(info.flags & ParameterInfo::kIsBypass);
        const bool isSwitch = i == 3 || i == 5 || i == 6;
        EXPECT_EQ(info.stepCount, isSwitch ? 1 : 0) << title;
    }
    ParameterInfo speed{};
    p.controller->getParameterInfo(2, speed);
    EXPECT_DOUBLE_EQ(speed.defaultNormalizedValue, 0.33);
}

TEST(SnapterVst3, TextRoundTrips) {
    Vst3Plugin p(snapter());
    const ParamID attack = p.paramId("Attack");
    const ParamID clip = p.paramId("Clip");
    struct Case {
        ParamID id;
        double normalized;
    };
    for (const Case& c : {Case{attack, 0.8}, Case{attack, 0.0}, Case{attack, 0.5}, Case{clip, 1.0}, Case{clip, 0.0}}) {
        String128 text{};
        ASSERT_EQ(p.controller->getParamStringByValue(c.id, c.normalized, text), kResultOk);
        ParamValue back = -1;
        ASSERT_EQ(p.controller->getParamValueByString(c.id, text, back), kResultOk) << std::string(text, text + 10).size();
        EXPECT_NEAR(back, c.normalized, 1e-9);
    }
    String128 text{};
    ASSERT_EQ(p.controller->getParamStringByValue(clip, 1.0, text), kResultOk);
    EXPECT_EQ(u16(text), u"On");
    ASSERT_EQ(p.controller->getParamStringByValue(attack, 0.8, text), kResultOk);
    EXPECT_EQ(u16(text), u"60 %");
    EXPECT_DOUBLE_EQ(p.controller->normalizedParamToPlain(attack, 0.8), 60.0);
}

TEST(SnapterVst3, StateIsTheClapStateText) {
    Vst3Plugin p(snapter());
    const ParamID attack = p.paramId("Attack");
    ASSERT_EQ(p.controller->setParamNormalized(attack, 0.8), kResultOk);
    MemoryStream saved;
    saved.maxWrite = 11;
    ASSERT_EQ(p.component->getState(&saved), kResultOk);

    TestHost host;
    PluginInstance clap(snapterClap(), host);
    InputEvents events;
    events.paramValue(0, 0, 60.0);
    OutputEvents out;
    clap.params()->flush(clap.plugin(), events.list(), out.list());
    EXPECT_EQ(saved.data, clap.saveState());

    Vst3Plugin q(snapter());
    MemoryStream in(saved.data);
    in.maxRead = 3;
    ASSERT_EQ(q.component->setState(&in), kResultOk);
    EXPECT_DOUBLE_EQ(q.controller->getParamNormalized(attack), 0.8);
    MemoryStream garbage("kit-state 9\nattack=nonsense");
    EXPECT_EQ(q.component->setState(&garbage), kResultFalse);
    EXPECT_DOUBLE_EQ(q.controller->getParamNormalized(attack), 0.8);
    MemoryStream truncated(saved.data);
    truncated.failAt = 5;
    EXPECT_EQ(q.component->setState(&truncated), kResultFalse);
    EXPECT_DOUBLE_EQ(q.controller->getParamNormalized(attack), 0.8);
}

TEST(SnapterVst3, LookaheadRestartsWithTheNewLatency) {
    Vst3Plugin p(snapter());
    p.handler.onRestart = [&](int32 flags) {
        if (flags & kLatencyChanged) p.cycle();
    };
    ASSERT_TRUE(p.start(48000, 512));
    EXPECT_EQ(p.processor->getLatencySamples(), 0u);
    AudioBlock block(512);
    ParamChanges changes;
    changes.add(p.paramId("Lookahead"), 0, 1.0);
    ASSERT_EQ(p.processor->process(block.data(512, &changes)), kResultOk);
    ASSERT_EQ(p.processor->process(block.data(512)), kResultOk);
    p.idle();
    ASSERT_EQ(p.handler.restarts.size(), 1u);
    EXPECT_EQ(p.handler.restarts[0], kLatencyChanged);
    EXPECT_EQ(p.processor->getLatencySamples(), 240u);
}

// A drum-like test signal: a click and a decaying tone every 4800 frames, on both channels
// with a little difference between them.
float drum(int channel, int64_t frame) {
    const int64_t t = frame % 4800;
    const double decay = std::exp(-static_cast<double>(t) / 600.0);
    const double tone = std::sin(0.05 * static_cast<double>(t) * (1.0 + 0.1 * channel));
    return static_cast<float>((t < 24 ? 0.9 : 0.0) + 0.5 * decay * tone);
}

TEST(SnapterVst3, SameAudioAsClapForTheSameSettingsAndAutomation) {
    constexpr int32 kBlock = 512;
    constexpr int kBlocks = 24;
    Vst3Plugin v(snapter());
    ASSERT_TRUE(v.start(48000, kBlock));
    TestHost host;
    PluginInstance c(snapterClap(), host);
    ASSERT_TRUE(c.activate(48000, kBlock));

    const ParamID attack = v.paramId("Attack"), sustain = v.paramId("Sustain"), clip = v.paramId("Clip"),
                  speed = v.paramId("Speed"), mix = v.paramId("Mix");
    struct Point {
        int block;
        int32 offset;
        ParamID id;
        double normalized;
    };
    const Point automation[] = {
        {0, 0, attack, 0.8},   {0, 0, sustain, 0.3},  {0, 0, clip, 1.0},     {1, 100, attack, 0.9},
        {1, 300, speed, 0.6},  {1, 300, attack, 0.2}, {3, 511, mix, 0.75},   {5, 7, sustain, 0.95},
        {8, 0, clip, 0.0},     {8, 256, attack, 1.0}, {12, 13, speed, 0.05}, {17, 400, mix, 1.0},
    };

    AudioBlock block(kBlock);
    AudioPorts in, out;
    in.addPort(2, kBlock);
    out.addPort(2, kBlock);
    ParamChanges changes;
    std::size_t differences = 0;
    double loudest = 0;
    for (int b = 0; b < kBlocks; ++b) {
        changes.clear();
        InputEvents events;
        for (const Point& pt : automation) {
            if (pt.block != b) continue;
            changes.add(pt.id, pt.offset, pt.normalized);
            events.paramValue(static_cast<uint32_t>(pt.offset), pt.id, v.controller->normalizedParamToPlain(pt.id, pt.normalized));
        }
        for (int ch = 0; ch < 2; ++ch)
            for (int32 i = 0; i < kBlock; ++i) {
                const float x = drum(ch, int64_t{b} * kBlock + i);
                block.in(ch)[static_cast<std::size_t>(i)] = x;
                in.channel(0, static_cast<uint32_t>(ch))[static_cast<std::size_t>(i)] = x;
            }
        ASSERT_EQ(v.processor->process(block.data(kBlock, &changes)), kResultOk);
        c.process(in, out, kBlock, &events);
        for (int ch = 0; ch < 2; ++ch)
            for (int32 i = 0; i < kBlock; ++i) {
                const float a = block.out(ch)[static_cast<std::size_t>(i)];
                const float e = out.channel(0, static_cast<uint32_t>(ch))[static_cast<std::size_t>(i)];
                differences += std::memcmp(&a, &e, sizeof a) != 0;
                loudest = std::max(loudest, std::fabs(static_cast<double>(a)));
            }
    }
    EXPECT_EQ(differences, 0u);
    EXPECT_GT(loudest, 0.5) << "the comparison saw real audio";
}

} // namespace
} // namespace kit::test::vst3

// The allocation and lock hooks are made for Linux programs; the Windows build runs the rest.
#ifndef _WIN32
namespace kit::test::vst3 {
namespace {

TEST(SnapterVst3Realtime, ProcessNeitherAllocatesNorLocks) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.start(48000, 512));
    AudioBlock block(512);
    for (int c = 0; c < 2; ++c)
        for (int32 i = 0; i < 512; ++i) block.in(c)[static_cast<std::size_t>(i)] = drum(c, i);
    ParamChanges changes(8);
    for (int32 t = 0; t < 512; t += 37) changes.add(p.paramId("Attack"), t, (t % 5) / 5.0);
    changes.add(p.paramId("Clip"), 200, 1.0);
    changes.add(p.paramId("Lookahead"), 300, 1.0); // asks for a restart from the audio thread
    ProcessContext context{};
    context.state = ProcessContext::kPlaying | ProcessContext::kTempoValid;
    context.tempo = 120;
    ASSERT_EQ(p.processor->process(block.data(512, &changes, &context)), kResultOk);
    RealtimeCounts counts;
    {
        RealtimeScope scope;
        p.processor->process(block.data(512, &changes, &context));
        p.processor->process(block.data(512, &changes, &context));
        counts = scope.counts();
    }
    EXPECT_EQ(counts.allocations, 0u);
    EXPECT_EQ(counts.locks, 0u);
}

} // namespace
} // namespace kit::test::vst3
#endif
