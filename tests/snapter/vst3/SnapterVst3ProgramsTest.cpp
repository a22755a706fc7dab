// Snapter's factory presets as a VST3 host lists them: the root unit's program list, and the
// program change parameter a host sets to load one, which loads exactly as the editor's
// browser does.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "kit/clap/PresetsExtension.h"
#include "kit/vst3/Text.h"
#include "tests/host/TestHost.h"
#include "tests/host/Vst3Host.h"
#include "tests/kit/support/PresetFolderFixture.h"
#include "tests/support/ModuleUnderTest.h"

namespace kit::test::vst3 {
namespace {

const char* const kNames[] = {"Tight Kick",   "Beater Click", "Boom Kick",    "Snappy Snare",
                              "Fat Snare",    "Rim Bite",     "Softer Hats",  "Ticking Hats",
                              "Rounder Perc", "Longer Room",  "Dry Room",     "Loop Punch",
                              "Pluck",        "Bass Pop",     "Gentle Strum", "Piano Bloom"};
constexpr int32 kCount = 16;

Vst3Module& snapter() {
    static Vst3Module m(kit::test::moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
    return m;
}

kit::test::ClapModule& snapterClap() {
    static kit::test::ClapModule m(kit::test::moduleUnderTest("KIT_SNAPTER_MODULE", KIT_SNAPTER_MODULE));
    return m;
}

std::string utf8(const char16* s) {
    char text[512];
    return kit::vst3::copyUtf16ToUtf8(text, sizeof text, s) ? text : "<too long>";
}

double programValue(int32 index) { return static_cast<double>(index) / (kCount - 1); }

std::string stateOf(Vst3Plugin& p) {
    MemoryStream s;
    EXPECT_EQ(p.component->getState(&s), kResultOk);
    return s.data;
}

// The state text after the plug-in's own browser applied the preset, through the CLAP face.
std::string browserState(const char* name) {
    kit::test::TestHost host;
    kit::test::PluginInstance p(snapterClap(), host);
    const auto* presets = p.extension<kit_plugin_presets>(KIT_EXT_PRESETS);
    if (!presets || !presets->apply(p.plugin(), name)) return "<not applied>";
    return p.saveState();
}

class SnapterVst3Programs : public kit::test::PresetFolderFixture {
protected:
    static IUnitInfo* units(Vst3Plugin& p) {
        IUnitInfo* u = nullptr;
        if (p.controller->queryInterface(IUnitInfo::iid, reinterpret_cast<void**>(&u)) != kResultOk) return nullptr;
        u->release(); // the plug-in holds it as long as the test
        return u;
    }
    static ParamID program(Vst3Plugin& p) { return p.paramId("Program"); }
};

TEST_F(SnapterVst3Programs, TheFactoryPresetsAreTheRootUnitsProgramList) {
    Vst3Plugin p(snapter());
    IUnitInfo* u = units(p);
    ASSERT_NE(u, nullptr);
    ASSERT_EQ(u->getUnitCount(), 1);
    UnitInfo unit{};
    ASSERT_EQ(u->getUnitInfo(0, unit), kResultOk);
    EXPECT_EQ(unit.id, kRootUnitId);
    EXPECT_EQ(unit.parentUnitId, kNoParentUnitId);
    EXPECT_EQ(utf8(unit.name), "Snapter");
    ASSERT_EQ(u->getProgramListCount(), 1);
    ProgramListInfo list{};
    ASSERT_EQ(u->getProgramListInfo(0, list), kResultOk);
    EXPECT_EQ(list.id, unit.programListId);
    EXPECT_EQ(utf8(list.name), "Factory Presets");
    ASSERT_EQ(list.programCount, kCount);
    for (int32 i = 0; i < kCount; ++i) {
        String128 name{};
        ASSERT_EQ(u->getProgramName(list.id, i, name), kResultOk);
        EXPECT_EQ(utf8(name), kNames[i]);
    }

    // The program change parameter comes last, after the bypass, one step per program.
    ASSERT_EQ(p.controller->getParameterCount(), 9);
    ParameterInfo info{};
    ASSERT_EQ(p.controller->getParameterInfo(8, info), kResultOk);
    EXPECT_EQ(utf8(info.title), "Program");
    EXPECT_EQ(info.flags, ParameterInfo::kIsProgramChange | ParameterInfo::kIsList);
    EXPECT_EQ(info.stepCount, kCount - 1);
    EXPECT_EQ(info.unitId, kRootUnitId);
    EXPECT_EQ(info.defaultNormalizedValue, 0.0);
    for (int32 i = 0; i < kCount; ++i) {
        String128 text{};
        ASSERT_EQ(p.controller->getParamStringByValue(info.id, programValue(i), text), kResultOk);
        EXPECT_EQ(utf8(text), kNames[i]);
        ParamValue back = -1.0;
        ASSERT_EQ(p.controller->getParamValueByString(info.id, text, back), kResultOk);
        EXPECT_DOUBLE_EQ(back, programValue(i));
        EXPECT_EQ(p.controller->normalizedParamToPlain(info.id, programValue(i)), i);
    }
}

TEST_F(SnapterVst3Programs, WhatNamesNoProgramIsRefused) {
    Vst3Plugin p(snapter());
    IUnitInfo* u = units(p);
    ASSERT_NE(u, nullptr);
    String128 name{};
    UnitInfo unit{};
    ProgramListInfo list{};
    EXPECT_EQ(u->getProgramName(0, kCount, name), kInvalidArgument);
    EXPECT_EQ(u->getProgramName(0, -1, name), kInvalidArgument);
    EXPECT_EQ(u->getProgramName(1, 0, name), kInvalidArgument);
    EXPECT_EQ(u->getUnitInfo(1, unit), kInvalidArgument);
    EXPECT_EQ(u->getProgramListInfo(1, list), kInvalidArgument);
    const std::string before = stateOf(p);
    EXPECT_EQ(p.controller->setParamNormalized(program(p), std::nan("")), kInvalidArgument);
    String128 unknown{};
    kit::vst3::copyUtf8ToUtf16(unknown, 128, "No Such Preset");
    ParamValue v = -1.0;
    EXPECT_EQ(p.controller->getParamValueByString(program(p), unknown, v), kResultFalse);
    EXPECT_EQ(stateOf(p), before);
}

// Chosen by the host, a program is the browser's load: the same state text, the preset's name
// in it, one undo step (the same load as CLAP's preset-load), and edits the host hears of.
TEST_F(SnapterVst3Programs, AChosenProgramLoadsAsTheBrowserLoadsIt) {
    for (const int32 index : {5, 0, 15}) {
        SCOPED_TRACE(kNames[index]);
        Vst3Plugin p(snapter());
        ASSERT_EQ(p.controller->setParamNormalized(program(p), programValue(index)), kResultOk);
        const std::string state = stateOf(p);
        EXPECT_EQ(state, browserState(kNames[index]));
        EXPECT_NE(state.find(std::string("text.kit.preset=") + kNames[index] + "\n"), std::string::npos);
        EXPECT_DOUBLE_EQ(p.controller->getParamNormalized(program(p)), programValue(index));
        p.idle();
        bool toldAttack = false;
        const ParamID attack = p.paramId("Attack");
        for (const auto& e : p.handler.edits)
            if (e.kind == 'v' && e.id == attack) toldAttack = e.value == p.controller->getParamNormalized(attack);
        EXPECT_TRUE(toldAttack);
    }
}

// Hosts set the values they read back to sync them: that loads nothing once a program was
// chosen or a state restored, whatever was changed since; another program still loads.
TEST_F(SnapterVst3Programs, TheProgramItIsAtLoadsNothing) {
    Vst3Plugin p(snapter());
    const ParamID attack = p.paramId("Attack");
    MemoryStream saved("kit-state 1\nattack=33\n");
    ASSERT_EQ(p.component->setState(&saved), kResultOk);
    const std::string restored = stateOf(p);
    EXPECT_EQ(p.controller->setParamNormalized(program(p), p.controller->getParamNormalized(program(p))), kResultOk);
    EXPECT_EQ(stateOf(p), restored);

    ASSERT_EQ(p.controller->setParamNormalized(program(p), programValue(5)), kResultOk);
    ASSERT_EQ(p.controller->setParamNormalized(attack, 0.25), kResultOk);
    const std::string edited = stateOf(p);
    EXPECT_EQ(p.controller->setParamNormalized(program(p), programValue(5)), kResultOk);
    EXPECT_EQ(stateOf(p), edited);

    ASSERT_EQ(p.controller->setParamNormalized(program(p), programValue(12)), kResultOk);
    EXPECT_EQ(stateOf(p), browserState("Pluck"));
}

// The processor's copy of the host's change carries nothing: the load is the controller's,
// on the main thread.
TEST_F(SnapterVst3Programs, TheProcessorsCopyOfAChangeLoadsNothing) {
    Vst3Plugin p(snapter());
    ASSERT_TRUE(p.start());
    const std::string before = stateOf(p);
    AudioBlock block(256);
    ParamChanges changes;
    changes.add(program(p), 0, programValue(5));
    EXPECT_EQ(p.processor->process(block.data(256, &changes)), kResultOk);
    p.idle();
    EXPECT_EQ(stateOf(p), before);
    p.stop();
}

} // namespace
} // namespace kit::test::vst3
