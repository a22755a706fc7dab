// The unit structure hosts read for the program list: the root unit alone, with the plug-in's
// factory presets as its one program list. Hosts load a program through the program change
// parameter (ComponentParams.cpp).
#include "kit/vst3/Component.h"

#include <cstring>

#include "kit/vst3/Text.h"

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

namespace {

constexpr const char* kListName = "Factory Presets";

} // namespace

// A factory preset the plug-in loaded on its own, from its editor, moves the program change
// parameter there; the host hears it with the values the load changed, at the next tick.
void Component::presetLoaded(uint32_t kind, const char*, const char* loadKey) {
    if (!isMainThread() || kind != CLAP_PRESET_DISCOVERY_LOCATION_PLUGIN) return;
    const int32 index = programs_.withLoadKey(loadKey);
    if (index < 0) return;
    programs_.settle(index);
    if (!loadingState_) announceWanted_ = true;
}

int32 PLUGIN_API Component::getUnitCount() { return 1; }

tresult PLUGIN_API Component::getUnitInfo(int32 unitIndex, UnitInfo& info) {
    if (unitIndex != 0) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = kRootUnitId;
    info.parentUnitId = kNoParentUnitId;
    copyUtf8ToUtf16(info.name, 128, descriptor_->name ? descriptor_->name : "");
    info.programListId = programs_.offered() ? ProgramList::kListId : kNoProgramListId;
    return kResultOk;
}

int32 PLUGIN_API Component::getProgramListCount() { return programs_.offered() ? 1 : 0; }

tresult PLUGIN_API Component::getProgramListInfo(int32 listIndex, ProgramListInfo& info) {
    if (listIndex != 0 || !programs_.offered()) return kInvalidArgument;
    std::memset(&info, 0, sizeof info);
    info.id = ProgramList::kListId;
    copyUtf8ToUtf16(info.name, 128, kListName);
    info.programCount = programs_.count();
    return kResultOk;
}

tresult PLUGIN_API Component::getProgramName(ProgramListID listId, int32 programIndex, String128 name) {
    const FactoryProgram* program = listId == ProgramList::kListId ? programs_.at(programIndex) : nullptr;
    if (!program || !name) return kInvalidArgument;
    copyUtf8ToUtf16(name, 128, program->name.c_str());
    return kResultOk;
}

// The presets carry no attributes VST3 names.
tresult PLUGIN_API Component::getProgramInfo(ProgramListID, int32, Vst::CString, String128) { return kResultFalse; }
tresult PLUGIN_API Component::hasProgramPitchNames(ProgramListID, int32) { return kResultFalse; }
tresult PLUGIN_API Component::getProgramPitchName(ProgramListID, int32, int16, String128) { return kResultFalse; }

UnitID PLUGIN_API Component::getSelectedUnit() { return kRootUnitId; }

tresult PLUGIN_API Component::selectUnit(UnitID unitId) { return unitId == kRootUnitId ? kResultTrue : kResultFalse; }

// Every bus and channel belongs to the root unit.
tresult PLUGIN_API Component::getUnitByBus(MediaType, BusDirection, int32, int32, UnitID& unitId) {
    unitId = kRootUnitId;
    return kResultTrue;
}

// Programs come as the plug-in's own presets only.
tresult PLUGIN_API Component::setUnitProgramData(int32, int32, IBStream*) { return kNotImplemented; }

} // namespace kit::vst3
