#include "kit/vst3/ProgramList.h"

#include <algorithm>
#include <cstring>

namespace kit::vst3 {

using namespace Steinberg;
using namespace Steinberg::Vst;

ProgramList::ProgramList() {
    entry_.info.flags = CLAP_PARAM_IS_STEPPED;
    std::strncpy(entry_.info.name, "Program", sizeof entry_.info.name - 1);
}

void ProgramList::load(std::vector<FactoryProgram> programs) {
    programs_ = std::move(programs);
    current_ = -1;
    entry_.info.min_value = 0.0;
    entry_.info.max_value = programs_.empty() ? 0.0 : static_cast<double>(programs_.size() - 1);
    entry_.info.default_value = 0.0;
    entry_.stepCount = std::max<int32>(count() - 1, 0);
}

void ProgramList::place(const ParamTable& table, ParamID taken) {
    ParamID id = kPreferredId;
    while (id == taken || table.find(id) >= 0) --id;
    entry_.info.id = id;
}

const FactoryProgram* ProgramList::at(int32 index) const {
    return index >= 0 && index < count() ? &programs_[static_cast<std::size_t>(index)] : nullptr;
}

int32 ProgramList::find(const char* name) const {
    for (int32 i = 0; name && i < count(); ++i)
        if (programs_[static_cast<std::size_t>(i)].name == name) return i;
    return -1;
}

int32 ProgramList::withLoadKey(const char* loadKey) const {
    for (int32 i = 0; loadKey && i < count(); ++i)
        if (programs_[static_cast<std::size_t>(i)].loadKey == loadKey) return i;
    return -1;
}

double ProgramList::value() const { return toNormalized(entry_, std::max<int32>(current_, 0)); }

int32 ProgramList::requested(double normalized) const {
    if (!offered()) return -1;
    const auto index = static_cast<int32>(toPlain(entry_, normalized));
    return index == current_ ? -1 : index;
}

void ProgramList::settle(int32 loaded) { current_ = loaded >= 0 ? loaded : std::max<int32>(current_, 0); }

} // namespace kit::vst3
