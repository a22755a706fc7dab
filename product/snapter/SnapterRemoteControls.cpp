#include "product/snapter/SnapterRemoteControls.h"

#include "product/snapter/SnapterParams.h"

namespace ozr {

// The shaping controls first, then the output's; the eighth knob stays free.
constinit const std::array<kit::RemoteControlsPage, 1> kSnapterRemoteControls{{
    {.name = "Snapter",
     .params = {kAttack, kSustain, kSpeed, kMix, kClip, kDelta, kLookahead, CLAP_INVALID_ID}},
}};

} // namespace ozr
