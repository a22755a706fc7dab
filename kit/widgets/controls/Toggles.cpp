#include "kit/widgets/controls/Toggles.h"

#include <cassert>
#include <string>

#include "kit/plugin/ParameterPort.h"

namespace kit::ui {
namespace {

std::vector<KeyRow::Key> keysOf(const ParameterPort& parameters, const std::vector<std::uint32_t>& ids) {
    std::vector<KeyRow::Key> keys;
    for (std::uint32_t id : ids) {
        const ParamSpec* spec = parameters.params().findSpec(id);
        assert(spec && "a toggle's id names a parameter of the product's table");
        keys.push_back({spec, std::string(spec->name)});
    }
    return keys;
}

} // namespace

Toggles::Toggles(ParameterPort& parameters, Rect rect, const std::vector<std::uint32_t>& ids)
    : KeyRow(parameters, rect, keysOf(parameters, ids)) {}

bool Toggles::isOn(std::size_t key) const { return parameters().params().getValue(keys()[key].spec->id) > 0.5; }

void Toggles::clickKey(std::size_t key) {
    const std::uint32_t id = keys()[key].spec->id;
    const bool on = isOn(key);
    parameters().beginGesture(id);
    parameters().setParameter(id, on ? 0.0 : 1.0);
    parameters().endGesture(id);
}

} // namespace kit::ui
