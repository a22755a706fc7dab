#pragma once
#include <cstdint>

#include "kit/widgets/controls/Toggles.h"

namespace kit::ui {

// One on/off key for one parameter.
class Toggle final : public Toggles {
public:
    Toggle(ParameterPort& parameters, std::uint32_t id, Rect rect) : Toggles(parameters, rect, {id}) {}
};

} // namespace kit::ui
