/*
 * Fills in the static record by which a CLAP host identifies and lists the plug-in.
 */
#include "product/snapter/SnapterDescriptor.h"

#include "kit/clap/Factory.h"

namespace ozr {
namespace {

// CLAP reads this list up to the null pointer, which must stay last.
const char* kFeatures[] = {"audio-effect", "transient-shaper", "stereo", nullptr};

} // namespace

const clap_plugin_descriptor kSnapterDescriptor{
    kit::kClapVersion,
    "com.quorvik.snapter",
    "Snapter",
    "Quorvik",
    "https://quorvik.com/plugins/snapter",
    "",
    "",
    SNAPTER_VERSION,
    "Makes attacks and tails louder or softer",
    kFeatures,
};

} // namespace ozr
