#pragma once
#include <cstdint>
#include <vector>

#include "kit/vst3/FactoryPrograms.h"
#include "kit/vst3/ParamTable.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The plug-in's factory presets as VST3 hosts list them: the program list of the root unit,
// the only unit, and its program change parameter, which hosts set to load a program (IUnitInfo
// has no call of its own for it). Offered only when the plug-in has factory presets.
//
// The parameter is at the program chosen last through it, the first before one is. A host
// that sets it to where it is, as hosts do when they sync the values they read, loads nothing
// once a program is chosen or a state restored; before that, every program loads. A factory
// preset loaded in the plug-in's own editor moves it there too. Main thread only.
class ProgramList {
public:
    // Below the adapter's bypass, clear of the plug-in's ids; the next free one below it when
    // taken. Hosts keep it in their sessions: it never changes.
    static constexpr Steinberg::Vst::ParamID kPreferredId = 0x7FFEFFFF;
    static constexpr Steinberg::Vst::ProgramListID kListId = 0;

    ProgramList();

    // At initialize: the presets, none chosen yet.
    void load(std::vector<FactoryProgram> programs);
    // Whenever the parameters are read: an id for the parameter that neither the table nor
    // `taken` holds.
    void place(const ParamTable& table, Steinberg::Vst::ParamID taken);
    bool offered() const { return !programs_.empty(); }
    bool owns(Steinberg::Vst::ParamID id) const { return offered() && id == entry_.info.id; }
    // As a stepped CLAP parameter of one step per program, so the table's conversions apply.
    const ParamEntry& entry() const { return entry_; }
    Steinberg::int32 count() const { return static_cast<Steinberg::int32>(programs_.size()); }
    // Null past the end.
    const FactoryProgram* at(Steinberg::int32 index) const;
    // The program of that name, or -1.
    Steinberg::int32 find(const char* name) const;
    // The program the plug-in loads by that key, or -1.
    Steinberg::int32 withLoadKey(const char* loadKey) const;

    // The parameter's normalised value.
    double value() const;
    // The program a host's value asks for when it asks for one to be loaded, else -1.
    Steinberg::int32 requested(double normalized) const;
    // A program was loaded, or a state restored (-1): the parameter stays where it is.
    void settle(Steinberg::int32 loaded);

private:
    std::vector<FactoryProgram> programs_;
    ParamEntry entry_;
    Steinberg::int32 current_ = -1; // none chosen yet
};

} // namespace kit::vst3
