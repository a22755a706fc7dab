/*
 * Defines the table that gives each parameter its id, state key, shown name, kind, range, default
 * and help text.
 */
#include "product/snapter/SnapterParams.h"

namespace ozr {

using kit::ParamKind;

// Entries stand in the order of SnapterParam, so entry n has id n; keep both in step when adding
// one. The array's size is fixed by kSnapterParamCount: an extra entry fails to compile, but a
// missing one would silently leave a zeroed entry at the end. The keys are also written out in the
// factory presets' state texts, so renaming one here means renaming it there. Neighbouring help
// strings join into one, which is why the first ends in a space.
const std::array<kit::ParamSpec, kSnapterParamCount> kSnapterParams{{
    {kAttack, "attack", "Attack", ParamKind::Percent, -100.0, 100.0, 0.0, nullptr, 0, false, false,
     "Makes the start of each hit louder (right) or softer (left), loud hits and quiet ones alike. "
     "Right for snap and punch, left to tame a click or a harsh pick.",
     false},
    {kSustain, "sustain", "Sustain", ParamKind::Percent, -100.0, 100.0, 0.0, nullptr, 0, false, false,
     "Makes what rings after each hit longer (right) or shorter (left). "
     "Left dries up a room or a boomy kick, right brings out the body and the room.",
     false},
    {kSpeed, "speed", "Speed", ParamKind::Percent, 0.0, 100.0, 33.0, nullptr, 0, false, false,
     "How quickly Snapter hears a hit and its end. Low for tight drums and hats, "
     "high for bass and slow sounds, whose held notes it then leaves alone.",
     false},
    {kClip, "clip", "Clip", ParamKind::Switch, 0.0, 1.0, 0.0, nullptr, 0, false, false,
     "Rounds off what the raised attacks push over 0 dB, softly, so nothing peaks above it. "
     "Turn it on when you raise Attack a lot.",
     false},
    {kMix, "mix", "Mix", ParamKind::Percent, 0.0, 100.0, 100.0, nullptr, 0, false, false,
     "How much of the changed sound is heard against the sound as it came in. "
     "Turn it down to blend the effect in gently, as on a parallel track.",
     false},
    {kDelta, "delta", "Delta", ParamKind::Switch, 0.0, 1.0, 0.0, nullptr, 0, false, false,
     "Only what the plugin changes, at this Mix, without the sound itself. "
     "Set it by ear with it, then turn it off again.",
     false},
    {kLookahead, "lookahead", "Lookahead", ParamKind::Switch, 0.0, 1.0, 0.0, nullptr, 0, false, false,
     "Hears each hit 5 ms early, so even its very first click is shaped. "
     "Makes the sound 5 ms late; the host makes up for it. Takes effect after a short restart.",
     false},
}};

} // namespace ozr
