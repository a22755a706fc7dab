#pragma once
#include <cstdint>
#include <vector>

#include "kit/widgets/controls/KeyRow.h"

namespace kit::ui {

// A key row whose keys each flip a two-state parameter; the dot shows the state and the
// caption is the parameter's name. Each click is one gesture.
class Toggles : public KeyRow {
public:
    Toggles(ParameterPort& parameters, Rect rect, const std::vector<std::uint32_t>& ids);

    bool isOn(std::size_t key) const override;
    void clickKey(std::size_t key) override;
};

} // namespace kit::ui
