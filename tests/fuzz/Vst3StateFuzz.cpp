// libFuzzer target: the VST3 state calls of Snapter through the adapter, with any bytes in
// streams that read short, fail part way, lie about what they read, or never end. Whatever
// the component or controller is handed, every parameter stays a normalised value, a stream
// that fails never yields a state reported as saved, and the state the plug-in then saves is
// taken back and settles: saving it again gives the same bytes.
#include <cmath>
#include <cstdint>

#include "tests/fuzz/FuzzVst3Plugin.h"

namespace {

using kit::fuzz::FuzzBytes;
using kit::fuzz::FuzzStream;
using kit::fuzz::FuzzVst3Plugin;
using kit::fuzz::require;
using namespace Steinberg;
using namespace Steinberg::Vst;

void requireNormalised(FuzzVst3Plugin& vst) {
    for (ParamID id : vst.ids) {
        const ParamValue v = vst.controller->getParamNormalized(id);
        require(!std::isnan(v) && v >= 0.0 && v <= 1.0, "a parameter outside 0..1");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzBytes bytes(data, size);
    const std::uint8_t how = bytes.byte();
    FuzzStream out;
    out.shape(bytes);
    FuzzStream in;
    in.shape(bytes);
    in.data = std::string(bytes.rest());

    FuzzVst3Plugin vst;
    // Hosts restore a state into an active plug-in as often as into an inactive one.
    if (how & 1) {
        ProcessSetup setup{kRealtime, kSample32, 512, 48000.0};
        vst.processor->setupProcessing(setup);
        vst.component->setActive(true);
    }
    // The component's state, or the controller's copy of it, or both in the order hosts use.
    if (how & 2) vst.component->setState(&in);
    if (how & 4) {
        in.pos = 0;
        vst.controller->setComponentState(&in);
    }
    requireNormalised(vst);

    const tresult saved = vst.component->getState(&out);
    if (out.failed) require(saved != kResultOk, "a failed write reported as saved");

    FuzzStream own;
    require(vst.component->getState(&own) == kResultOk, "saving to a sound stream failed");
    FuzzStream back(own.data);
    require(vst.component->setState(&back) == kResultOk, "the plug-in's own state was refused");
    FuzzStream twice;
    require(vst.component->getState(&twice) == kResultOk && twice.data == own.data, "the state does not settle");
    requireNormalised(vst);
    return 0;
}
