#pragma once
#include <array>
#include <string_view>

#include "kit/clapapi/ClapApi.h"

namespace kit {

// One page of the controls a host maps onto its controller's eight knobs, as a product
// declares it: the parameter ids in the order of the knobs, CLAP_INVALID_ID for a knob left
// free. Constant data.
struct RemoteControlsPage {
    std::string_view name;
    std::array<clap_id, CLAP_REMOTE_CONTROLS_COUNT> params;
    // The group a host may file the page under; none when empty.
    std::string_view section{};
};

} // namespace kit
