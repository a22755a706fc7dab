#pragma once
#include <cstdint>
#include <vector>

#include "kit/clapapi/ClapApi.h"
#include "kit/vst3/Vst3Api.h"

namespace kit::vst3 {

// The plug-in's parameters as the CLAP params extension describes them, read on the main
// thread while the plug-in is inactive, with the VST3 view of each: the VST3 parameter id is
// the CLAP id, and a stepped parameter has (max - min) steps.
struct ParamEntry {
    clap_param_info info{};
    Steinberg::int32 stepCount = 0;
};

class ParamTable {
public:
    void load(const clap_plugin* plugin, const clap_plugin_params* params);
    std::size_t size() const { return entries_.size(); }
    const ParamEntry& at(std::size_t index) const { return entries_[index]; }
    // Index of the parameter with this id, or -1. Allocation-free: any thread.
    std::int32_t find(Steinberg::Vst::ParamID id) const;

private:
    std::vector<ParamEntry> entries_;
    std::vector<std::pair<clap_id, std::int32_t>> byId_; // sorted by id
};

// Normalised 0..1 to the plug-in's plain value and back; stepped parameters move in whole
// steps, the step n of N covering normalised values from n / (N + 1) on.
double toPlain(const ParamEntry& p, double normalized);
double toNormalized(const ParamEntry& p, double plain);
void fillParameterInfo(const ParamEntry& p, Steinberg::Vst::ParameterInfo& info);

} // namespace kit::vst3
