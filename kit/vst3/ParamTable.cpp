#include "kit/vst3/ParamTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kit/vst3/Text.h"

namespace kit::vst3 {

using namespace Steinberg;

void ParamTable::load(const clap_plugin* plugin, const clap_plugin_params* params) {
    entries_.clear();
    byId_.clear();
    if (!plugin || !params || !params->count || !params->get_info) return;
    const uint32 count = params->count(plugin);
    for (uint32 i = 0; i < count; ++i) {
        ParamEntry e;
        if (!params->get_info(plugin, i, &e.info)) continue;
        if (!(e.info.max_value > e.info.min_value)) e.info.max_value = e.info.min_value;
        if (e.info.flags & CLAP_PARAM_IS_STEPPED) {
            const double steps = std::round(e.info.max_value - e.info.min_value);
            e.stepCount = static_cast<int32>(std::clamp(steps, 0.0, 1.0e9));
        }
        if (std::any_of(byId_.begin(), byId_.end(), [&](const auto& b) { return b.first == e.info.id; })) continue;
        byId_.emplace_back(e.info.id, static_cast<std::int32_t>(entries_.size()));
        entries_.push_back(e);
    }
    std::sort(byId_.begin(), byId_.end());
}

std::int32_t ParamTable::find(Vst::ParamID id) const {
    auto it = std::lower_bound(byId_.begin(), byId_.end(), id,
                               [](const std::pair<clap_id, std::int32_t>& b, Vst::ParamID v) { return b.first < v; });
    return it != byId_.end() && it->first == id ? it->second : -1;
}

double toPlain(const ParamEntry& p, double normalized) {
    const double n = std::clamp(std::isnan(normalized) ? 0.0 : normalized, 0.0, 1.0);
    if (p.stepCount > 0)
        return p.info.min_value + std::min(static_cast<double>(p.stepCount), std::floor(n * (p.stepCount + 1)));
    return p.info.min_value + n * (p.info.max_value - p.info.min_value);
}

double toNormalized(const ParamEntry& p, double plain) {
    const double range = p.info.max_value - p.info.min_value;
    if (!(range > 0.0) || std::isnan(plain)) return 0.0;
    const double v = std::clamp(plain, p.info.min_value, p.info.max_value) - p.info.min_value;
    if (p.stepCount > 0) return std::round(v) / p.stepCount;
    return v / range;
}

void fillParameterInfo(const ParamEntry& p, Vst::ParameterInfo& info) {
    std::memset(&info, 0, sizeof info);
    info.id = p.info.id;
    copyUtf8ToUtf16(info.title, 128, p.info.name);
    copyUtf8ToUtf16(info.shortTitle, 128, p.info.name);
    info.units[0] = 0;
    info.stepCount = p.stepCount;
    info.defaultNormalizedValue = toNormalized(p, p.info.default_value);
    info.unitId = Vst::kRootUnitId;
    const uint32_t f = p.info.flags;
    if ((f & CLAP_PARAM_IS_AUTOMATABLE) && !(f & CLAP_PARAM_IS_READONLY)) info.flags |= Vst::ParameterInfo::kCanAutomate;
    if (f & CLAP_PARAM_IS_READONLY) info.flags |= Vst::ParameterInfo::kIsReadOnly;
    if (f & CLAP_PARAM_IS_HIDDEN) info.flags |= Vst::ParameterInfo::kIsHidden;
    if (f & CLAP_PARAM_IS_PERIODIC) info.flags |= Vst::ParameterInfo::kIsWrapAround;
    if ((f & CLAP_PARAM_IS_ENUM) && p.stepCount > 0) info.flags |= Vst::ParameterInfo::kIsList;
    if ((f & CLAP_PARAM_IS_BYPASS) && p.stepCount == 1) info.flags |= Vst::ParameterInfo::kIsBypass;
}

} // namespace kit::vst3
